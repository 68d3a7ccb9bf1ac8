#pragma once

#include <QObject>
#include <QTimer>

class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class QWidget;

// How received data is shown: ASCII or HEX, time stamps, byte counts, and the clock.
class ViewOptionsBar : public QObject {
    Q_OBJECT
public:
    // Built as a panel at the left end of the mode bar.
    explicit ViewOptionsBar(QWidget* modeBar);

    bool hexMode() const;
    // Switches the data mode without a user's click.
    void setHexMode(bool hex);
    bool timeStamps() const;
    void setTimeStamps(bool on);
    bool byteCounts() const;
    void setByteCounts(bool on);

    // The clock shows the time of day to the second while it runs.
    void startClock();
    void stopClock();

signals:
    // The user clicked ASCII (false) or HEX (true).
    void hexModeClicked(bool hex);
    void timeStampsChanged(bool on);
    void byteCountsChanged(bool on);

private:
    friend class Receiver;

    void showClock();

    QFrame* OutMode = nullptr;
    QRadioButton* RBASCII = nullptr;
    QRadioButton* RBHEX = nullptr;
    QCheckBox* VisTime = nullptr;
    QCheckBox* CntBytesBox = nullptr;
    QLabel* TextTime = nullptr;
    QTimer m_clock;
};
