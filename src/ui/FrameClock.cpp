/*
 * A single-shot timer merges requests: request starts it only when idle, so any number of requests
 * give one frame.
 */
#include "ui/FrameClock.h"

FrameClock::FrameClock(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::frame);
}

void FrameClock::request() {
    if (!m_timer.isActive())
        m_timer.start();
}
