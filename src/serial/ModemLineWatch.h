#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

// Follows the modem input lines of an open tty on a thread of its own. The kernel's
// wait for a line change blocks until one happens, so an idle terminal sleeps instead of
// asking the driver many times a second. The wait is woken for stop() by a signal sent to
// the thread alone: closing the descriptor does not end an ioctl that is running on it.
class ModemLineWatch : public QObject {
    Q_OBJECT
public:
    struct Probe {
        // Blocks until a line changes: 0, or the errno of the failure (EINTR: woken).
        std::function<int()> waitForChange;
        // The lines now, as ModemLine bits; none when the device cannot tell.
        std::function<std::optional<quint8>()> read;
    };
    // The kernel's wait and reading for the tty open on fd.
    static Probe forTty(int fd);
    // The lines of the tty open on fd, as ModemLine bits; none when it has none.
    static std::optional<quint8> readTty(int fd);

    explicit ModemLineWatch(QObject* parent = nullptr);
    ~ModemLineWatch() override;

    // Watches from the lines seen last (initial); a watch that runs is stopped first.
    void start(Probe probe, quint8 initial);
    // Wakes the thread and waits for it; changes it had not reported yet are dropped.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

signals:
    // On the thread that owns the watch.
    void changed(quint8 lines);

private:
    void run(Probe probe, quint8 last, unsigned generation);

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_finished{false};
    // Changes queued by an earlier run must not be reported after a stop.
    std::atomic<unsigned> m_generation{0};
};
