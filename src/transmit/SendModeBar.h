#pragma once

#include "core/SendMode.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// How commands go out: Manual, When choosing, After answering or Periodic with its period,
// "Cyclic sending" of a command file, and "Send on connect".
class SendModeBar : public QObject {
    Q_OBJECT
public:
    // Built as a panel in the mode bar, right of the view options.
    explicit SendModeBar(QWidget* modeBar);

    SendMode mode() const;
    // Checks the mode's button; the send modes select it as it is checked.
    void setMode(SendMode mode);
    QString periodText() const;
    void setPeriodText(const QString& text);
    bool sendOnConnect() const;
    void setSendOnConnect(bool on);

signals:
    void modeChanged(SendMode mode);
    void periodTextChanged(const QString& text);
    void sendOnConnectChanged(bool on);

private:
    friend class CommandFileList;
    friend class SendModes;

    QFrame* InputMode = nullptr;
    QLabel* LSendMode = nullptr; // "Send:"
    QRadioButton* RBManual = nullptr;
    QRadioButton* RBWC = nullptr;
    QRadioButton* RBAA = nullptr;
    QRadioButton* RBPeriod = nullptr;
    QLineEdit* PeriodTX = nullptr;
    QLabel* LMs = nullptr; // "ms"
    QCheckBox* CiklSend = nullptr;
    QCheckBox* SendAsReconn = nullptr;
};
