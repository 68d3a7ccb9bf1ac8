#include "session/PreciseDeadline.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

PreciseDeadline::PreciseDeadline(QObject* parent) : QObject(parent) {
    m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &PreciseDeadline::onExpired);
    } else {
        m_fallback.setSingleShot(true);
        m_fallback.setTimerType(Qt::PreciseTimer);
        connect(&m_fallback, &QTimer::timeout, this, &PreciseDeadline::onExpired);
    }
}

PreciseDeadline::~PreciseDeadline() {
    if (m_fd >= 0) {
        delete m_notifier;
        ::close(m_fd);
    }
}

void PreciseDeadline::start(std::chrono::nanoseconds fromNow) {
    m_active = true;
    if (m_fd < 0) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(fromNow).count();
        m_fallback.start(int(std::max<qint64>(0, ms)));
        return;
    }
    // A zero value would disarm the timer instead of firing it at once.
    const qint64 ns = std::max<qint64>(1, fromNow.count());
    itimerspec expiry{};
    expiry.it_value.tv_sec = time_t(ns / 1000000000);
    expiry.it_value.tv_nsec = long(ns % 1000000000);
    ::timerfd_settime(m_fd, 0, &expiry, nullptr);
}

void PreciseDeadline::stop() {
    m_active = false;
    if (m_fd < 0) {
        m_fallback.stop();
        return;
    }
    const itimerspec disarmed{};
    ::timerfd_settime(m_fd, 0, &disarmed, nullptr);
}

void PreciseDeadline::onExpired() {
    if (m_fd >= 0) {
        // Re-arming or stopping clears an expiry not yet read; nothing to read then
        // means this wake-up belongs to a deadline that no longer stands.
        std::uint64_t expirations = 0;
        if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations)
            return;
    }
    if (!m_active)
        return;
    m_active = false;
    emit timeout();
}
