/*
 * Runs a thread that blocks in the kernel's modem-line wait and posts each new line state back to
 * the watch's own thread as changed(). start() hands the thread a Probe and the current
 * generation. stop() raises the generation, sets m_stopping and wakes the blocked wait through
 * ThreadWake, so reports the old run queued are dropped when they arrive.
 */
#include "ModemLineWatch.h"

#include "DeviceLink.h"
#include "ThreadWake.h"

#include <QMetaObject>

#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>

ModemLineWatch::Probe ModemLineWatch::forTty(int fd) {
    // TIOCMIWAIT returns on a change of any masked line. On failure it gives errno: run() retries
    // on EINTR and ends the watch on anything else.
    return {[fd] {
                const int mask = TIOCM_CTS | TIOCM_DSR | TIOCM_CD | TIOCM_RNG;
                return ::ioctl(fd, TIOCMIWAIT, mask) == 0 ? 0 : errno;
            },
            [fd] { return readTty(fd); }};
}

std::optional<quint8> ModemLineWatch::readTty(int fd) {
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) != 0)
        return std::nullopt;
    quint8 lines = 0;
    if (bits & TIOCM_CTS)
        lines |= ModemLine::Cts;
    if (bits & TIOCM_DSR)
        lines |= ModemLine::Dsr;
    if (bits & TIOCM_RNG)
        lines |= ModemLine::Ri;
    if (bits & TIOCM_CD)
        lines |= ModemLine::Dcd;
    return lines;
}

ModemLineWatch::ModemLineWatch(QObject* parent) : QObject(parent) {
    ThreadWake::prepare();
}

ModemLineWatch::~ModemLineWatch() {
    stop();
}

void ModemLineWatch::start(Probe probe, quint8 initial) {
    stop();
    m_stopping = false;
    m_finished = false;
    m_thread =
        std::thread(&ModemLineWatch::run, this, std::move(probe), initial, m_generation.load());
}

void ModemLineWatch::run(Probe probe, quint8 last, unsigned generation) {
    ThreadWake::acceptHere();
    while (!m_stopping) {
        const int error = probe.waitForChange();
        if (m_stopping)
            break;
        if (error == EINTR)
            continue;
        // A line may have changed back before it is read: what counts is the state now.
        const std::optional<quint8> lines = error == 0 ? probe.read() : std::nullopt;
        if (!lines)
            break; // the device is gone or cannot wait; the link notices on its own
        // Only a state that differs from the last one posted is reported, so a wake with nothing
        // new posts nothing.
        if (*lines == last)
            continue;
        last = *lines;
        QMetaObject::invokeMethod(
            this,
            [this, generation, now = last] {
                // A stop() between posting and delivery has raised m_generation, so the stale
                // state is not emitted.
                if (generation == m_generation)
                    emit changed(now);
            },
            Qt::QueuedConnection);
    }
    m_finished = true;
}

void ModemLineWatch::stop() {
    if (!m_thread.joinable())
        return;
    // The generation is raised before the wake, so anything the old thread posts from here on is
    // already stale.
    ++m_generation;
    m_stopping = true;
    ThreadWake::stopAndJoin(m_thread, m_finished);
}
