#pragma once

#include <QObject>

class QLabel;
class QPushButton;
class QWidget;

// The packet statistics: packets sent and read, the shortest and longest gap between
// received packets, and R to reset them.
class StatisticsBox : public QObject {
    Q_OBJECT
public:
    explicit StatisticsBox(QWidget* panel);

private:
    friend class Receiver;

    QLabel* LSend = nullptr;
    QLabel* LRead = nullptr;
    QLabel* MinTimeWait = nullptr;
    QLabel* MaxTimeWait = nullptr;
    QPushButton* BTClrStat = nullptr;
};
