#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Reads a tty on a thread of its own and keeps each read apart, with the moment it came.
// A device that delivers every millisecond then does not wake the window's thread for
// every read: while a stream runs, the owner collects the reads on its own clock. And a
// window that is busy painting neither merges nor delays the reads: each keeps the time
// the device gave it, which is what packets are cut and stamped by.
class TtyReader {
public:
    struct Arrival {
        QByteArray bytes;
        qint64 atNs = 0; // monotonicNs() when the read returned
    };
    // Called on the reader's thread when a read comes while the owner is not collecting,
    // or when reading ends; not again until the owner has called takeNotice().
    using Notify = std::function<void()>;

    // How often the owner collects the reads of a stream. The first read after a pause
    // notifies at once.
    static constexpr int kCollectMs = 10;

    // Takes the descriptor (a tty open for reading, blocking, reads returning as soon as
    // a byte is there) and starts reading. Beyond `limit` bytes not taken the reader
    // waits, and the rest stays in the driver.
    TtyReader(int fd, qint64 limit, Notify notify);
    // Stops the thread and closes the descriptor; reads not taken are dropped.
    ~TtyReader();
    TtyReader(const TtyReader&) = delete;
    TtyReader& operator=(const TtyReader&) = delete;

    // The owner has seen the notice: the next one may come.
    void takeNotice() { m_noticeOut.store(false); }
    // While the owner collects on its own clock, reads do not notify. Stopping reports
    // whether reads came meanwhile: then the owner collects them, and goes on collecting.
    bool setCollecting(bool on);
    // The first read waiting, at most maxBytes of it; the rest of it stays first.
    std::optional<Arrival> take(qint64 maxBytes);
    qint64 bytesWaiting() const;
    // Drops what was read and not taken, and what the driver holds, as one step: a read
    // that returned before it is not handed out after it.
    void purge();
    // Why reading ended (the device hung up, or reading failed); empty while it runs.
    // Bytes read before the end are still taken first.
    QString endReason() const;

    static qint64 monotonicNs();

private:
    void run();
    void notify();

    const int m_fd;
    const qint64 m_limit;
    const Notify m_notify;
    std::atomic<bool> m_noticeOut{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_finished{false};

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_room;
    std::deque<Arrival> m_arrivals;
    qint64 m_waiting = 0;
    bool m_collecting = false;
    qint64 m_purgedAtNs = 0;
    QString m_endReason;

    std::thread m_thread; // last: starts when everything else is ready
};
