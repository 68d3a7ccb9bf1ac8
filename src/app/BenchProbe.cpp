/*
 * Watches the main window, and the plot canvas if one is found, through an event filter, and keeps
 * a precise 10 ms timer running to measure how late the event loop serves it; the destructor
 * prints the results.
 */
#include "app/BenchProbe.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {
constexpr int kTickMs = 10;
}

BenchProbe::BenchProbe(QWidget* mainWindow) : m_main(mainWindow) {
    m_main->installEventFilter(this);
    m_plotCanvas = m_main->findChild<QWidget*>(QStringLiteral("PlotCanvas"));
    if (m_plotCanvas)
        m_plotCanvas->installEventFilter(this);
    // The window may already be on screen (shown by a message during start-up).
    QTimer::singleShot(0, this, [this] { reportShown(); });
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &BenchProbe::tick);
    m_sinceTick.start();
    m_ticker.start();
}

BenchProbe::~BenchProbe() {
    std::printf("bench: max-stall-ms %lld\n", static_cast<long long>(m_maxStallMs));
    std::printf("bench: plot-frames %lld\n", static_cast<long long>(m_plotFrames));
    std::fflush(stdout);
}

void BenchProbe::tick() {
    // restart() returns the time since the previous tick; 35 ms elapsed gives a stall of 25 ms,
    // and only the largest is kept.
    const qint64 late = m_sinceTick.restart() - kTickMs;
    if (late > m_maxStallMs)
        m_maxStallMs = late;
}

void BenchProbe::reportShown() {
    if (m_shown || !m_main->isVisible() || !m_main->windowHandle() ||
        !m_main->windowHandle()->isExposed())
        return;
    m_shown = true;
    std::printf("bench: shown\n");
    std::fflush(stdout);
}

// Returns false so every event still reaches its widget; the shown check is deferred because the
// window may not yet be exposed when these events arrive.
bool BenchProbe::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_plotCanvas && event->type() == QEvent::Paint)
        ++m_plotFrames;
    if (watched == m_main && !m_shown &&
        (event->type() == QEvent::Paint || event->type() == QEvent::Expose ||
         event->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] { reportShown(); });
    return false;
}
