/*
 * Reads a tty on its own thread and queues each read with its monotonic time under one mutex, for
 * the owner to take from its own thread. The reader waits while the queue holds the limit, and
 * take or purge wakes it. The destructor stops the reader through ThreadWake.
 */
#include "TtyReader.h"

#include "ThreadWake.h"

#include <cerrno>
#include <ctime>
#include <vector>

#include <termios.h>
#include <unistd.h>

qint64 TtyReader::monotonicNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // For example, 2 s and 5 ns give 2000000005.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

TtyReader::TtyReader(int fd, qint64 limit, Notify notify)
    : m_fd(fd), m_limit(limit), m_notify(std::move(notify)) {
    ThreadWake::prepare();
    m_thread = std::thread([this] { run(); });
}

TtyReader::~TtyReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping.store(true);
    }
    m_room.notify_all();
    ThreadWake::stopAndJoin(m_thread, m_finished);
    ::close(m_fd);
}

void TtyReader::notify() {
    // exchange returns the old flag, so of many reads before takeNotice only the first calls the
    // callback.
    if (!m_noticeOut.exchange(true))
        m_notify();
}

bool TtyReader::setCollecting(bool on) {
    std::lock_guard lock(m_mutex);
    m_collecting = on;
    // Turning collecting on, or off with nothing waiting, reports false; otherwise collecting
    // stays on so that the owner's next pass takes the reads.
    if (on || m_waiting == 0)
        return false;
    // A read came after the owner last looked and did not notify: it is collected now.
    m_collecting = true;
    return true;
}

std::optional<TtyReader::Arrival> TtyReader::take(qint64 maxBytes) {
    std::optional<Arrival> out;
    {
        std::lock_guard lock(m_mutex);
        if (m_arrivals.empty() || maxBytes <= 0)
            return std::nullopt;
        Arrival& first = m_arrivals.front();
        if (first.bytes.size() <= maxBytes) {
            out = std::move(first);
            m_arrivals.pop_front();
        } else {
            // With 10 bytes first and maxBytes 4, four go out under the same time and six stay
            // first.
            out = Arrival{first.bytes.first(maxBytes), first.atNs};
            first.bytes.remove(0, maxBytes);
        }
        m_waiting -= out->bytes.size();
    }
    // Taking bytes frees room, so a reader waiting at the limit may read again.
    m_room.notify_one();
    return out;
}

qint64 TtyReader::bytesWaiting() const {
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

void TtyReader::purge() {
    {
        std::lock_guard lock(m_mutex);
        ::tcflush(m_fd, TCIFLUSH);
        m_arrivals.clear();
        m_waiting = 0;
        m_purgedAtNs = monotonicNs();
    }
    m_room.notify_one();
}

QString TtyReader::endReason() const {
    std::lock_guard lock(m_mutex);
    return m_endReason;
}

void TtyReader::run() {
    ThreadWake::acceptHere();
    std::vector<char> buffer;
    QString end;
    while (!m_stopping.load()) {
        qint64 room = 0;
        {
            std::unique_lock lock(m_mutex);
            // Waits while the queue holds the limit; with a limit of 65536 and 65000 waiting, room
            // is 536 bytes.
            m_room.wait(lock, [this] { return m_stopping.load() || m_waiting < m_limit; });
            room = m_limit - m_waiting;
        }
        if (m_stopping.load())
            break;
        buffer.resize(size_t(room));
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        // An EINTR from a wake-up loops back to the stop check at the top.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            // A tty reads nothing, or fails with EIO, once the other end is gone.
            end = n == 0 || errno == EIO
                      ? QStringLiteral("The device hung up")
                      : QStringLiteral("Reading the device failed: %1").arg(qt_error_string(errno));
            break;
        }
        const qint64 now = monotonicNs();
        bool collecting = false;
        bool filling = false;
        {
            std::lock_guard lock(m_mutex);
            if (now < m_purgedAtNs)
                continue; // read before the purge, handed over after it
            m_arrivals.push_back({QByteArray(buffer.data(), n), now});
            m_waiting += n;
            collecting = m_collecting;
            filling = m_waiting >= m_limit / 2;
        }
        // A stream faster than the owner collects would stop the reader at the limit: half
        // way there the owner is told at once.
        if (!collecting || filling)
            notify();
    }
    if (!end.isEmpty()) {
        {
            std::lock_guard lock(m_mutex);
            m_endReason = end;
        }
        notify();
    }
    // Set last, so stopAndJoin keeps signalling until this thread does nothing more.
    m_finished.store(true);
}
