#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QSocketNotifier;

// A single-shot timer that fires on time to the kernel's precision. QTimer counts
// whole milliseconds and the event loop rounds its wait up once more, which adds
// up to two milliseconds to every packet's close; a timerfd watched by the event
// loop wakes it when the deadline has passed. Falls back to QTimer where no
// timerfd can be had.
class PreciseDeadline : public QObject {
    Q_OBJECT
public:
    explicit PreciseDeadline(QObject* parent = nullptr);
    ~PreciseDeadline() override;

    // (Re)arms the timer to fire once, `fromNow` from now; a deadline already
    // passed fires on the next pass of the event loop.
    void start(std::chrono::nanoseconds fromNow);
    void stop();
    bool isActive() const { return m_active; }

signals:
    void timeout();

private:
    void onExpired();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_fallback;
    bool m_active = false;
};
