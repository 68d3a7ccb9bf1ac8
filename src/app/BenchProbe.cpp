#include "app/BenchProbe.h"

#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {
constexpr int kTickMs = 10;
}

BenchProbe::BenchProbe(QWidget* mainWindow) : m_main(mainWindow) {
    m_main->installEventFilter(this);
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &BenchProbe::tick);
    m_sinceTick.start();
    m_ticker.start();
}

BenchProbe::~BenchProbe() {
    std::printf("bench: max-stall-ms %lld\n", static_cast<long long>(m_maxStallMs));
    std::fflush(stdout);
}

void BenchProbe::tick() {
    const qint64 late = m_sinceTick.restart() - kTickMs;
    if (late > m_maxStallMs)
        m_maxStallMs = late;
}

bool BenchProbe::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_main && !m_shown && (event->type() == QEvent::Paint || event->type() == QEvent::Expose)) {
        m_shown = true;
        std::printf("bench: shown\n");
        std::fflush(stdout);
    }
    return false;
}
