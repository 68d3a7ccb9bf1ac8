#pragma once

#include <QObject>

class QLabel;
class QPushButton;
class QWidget;

// The log file's line under the macro grid: where the log is written, and OpenLog.
class LogFileLine : public QObject {
    Q_OBJECT
public:
    LogFileLine(QWidget* panel, int left, int top);

    // The macro editor's hint takes the status line's place while it is shown.
    void setStatusShown(bool shown);
    // The status line widens and OpenLog keeps its distance from the right edge.
    void followWidth(int dw);

private:
    friend class LogFileControl;

    QLabel* STLog = nullptr;
    QPushButton* OpenLogBT = nullptr;
    int m_left;
};
