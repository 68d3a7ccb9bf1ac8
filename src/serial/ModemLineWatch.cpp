#include "ModemLineWatch.h"

#include "DeviceLink.h"

#include <QMetaObject>

#include <cerrno>
#include <chrono>
#include <mutex>

#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

// A real-time signal nothing else here uses; its handler does nothing, so it only makes
// the blocked wait return with EINTR.
int wakeSignal() {
    static std::once_flag installed;
    const int sig = SIGRTMIN + 5;
    std::call_once(installed, [sig] {
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0; // no SA_RESTART: the wait must come back
        sigaction(sig, &sa, nullptr);
    });
    return sig;
}

} // namespace

ModemLineWatch::Probe ModemLineWatch::forTty(int fd) {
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
    wakeSignal(); // before any thread could be sent it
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
        if (*lines == last)
            continue;
        last = *lines;
        QMetaObject::invokeMethod(
            this,
            [this, generation, now = last] {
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
    ++m_generation;
    m_stopping = true;
    // The signal may land just before the thread enters the wait; it is sent again until
    // the thread has seen the flag.
    while (!m_finished) {
        pthread_kill(m_thread.native_handle(), wakeSignal());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_thread.join();
}
