#pragma once

#include <QObject>
#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class UpDownArrows;

// The log's controls on the port bar: the packet time-out, the filter line with its mode,
// CLR, the log file's Start/Stop, AW, M and the pause button.
class LogBar : public QObject {
    Q_OBJECT
public:
    // Built into the port bar, right of the port's own controls.
    explicit LogBar(QWidget* bar);

    QString filterText() const;
    void setFilterText(const QString& text);
    // "Capt": a matching line pauses the log; else only matching lines are shown.
    bool filterPauses() const;
    // Checks the mode's button as a click would, without the click's focus and colour.
    void setFilterPauses(bool pauses);

    void setStartBackground(const QColor& colour);
    // The controls right of the filter line keep their distance from the right edge, and
    // the filter line takes the rest.
    void followWidth(int dw);

signals:
    void filterTextChanged(const QString& text);
    void filterPausesChanged(bool pauses);

private:
    friend class LogFileControl;
    friend class LogViews;
    friend class Receiver;

    UpDownArrows* TimeOutRx = nullptr;
    QLabel* TimeOutAns = nullptr;
    QLineEdit* FiltrLog = nullptr;
    QRadioButton* RBCapt = nullptr;
    QRadioButton* RBOut = nullptr;
    QPushButton* BTLog = nullptr;
    QPushButton* StartLog = nullptr;
    QPushButton* AddWindow = nullptr;
    QPushButton* MonDialog = nullptr;
    QPushButton* StartStop = nullptr;
};
