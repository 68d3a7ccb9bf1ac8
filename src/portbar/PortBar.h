#pragma once

#include "core/MainState.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;
class PortBox;

// The port's end of the port bar: the port box, baud rate, data and stop bits, Connect,
// RS and AutoConn. Only the port bar's presenters reach its controls.
class PortBar : public QObject {
    Q_OBJECT
public:
    explicit PortBar(QWidget* bar);

    PortChoice choice() const;
    // Positions past the end of a list leave it without a selection; AutoConn becomes
    // checked as a click would (its warning follows).
    void setChoice(const PortChoice& choice);
    void setPortText(const QString& text);
    void setBaudText(const QString& text);
    // The window starts with the focus on Connect.
    void focusConnect();

signals:
    // The user ticked AutoConn, or the stored settings did.
    void autoConnectChecked();
    // What the bar shows of the line changed, by the user or by the program.
    void choiceChanged(const PortChoice& choice);

private:
    friend class ConnectionControl;
    friend class LineControls;

    PortBox* ComPort = nullptr;
    QComboBox* BaudRate = nullptr;
    QComboBox* ComBits = nullptr;
    QComboBox* ComStopBits = nullptr;
    QPushButton* BTConnect = nullptr;
    QPushButton* BTRescan = nullptr;
    QCheckBox* AutoConnect = nullptr;
};
