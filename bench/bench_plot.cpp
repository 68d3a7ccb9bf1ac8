// The plot with a long history: the memory that 8 series of a million points take, and how
// long a frame takes to draw with a short and a long history, the view following the newest
// 10 s or holding the whole history. Run on the display to measure (Xvfb: QT_QPA_PLATFORM=xcb).
//   bench_plot [POINTS] [FRAMES]
#include "core/PlotData.h"
#include "plot/PlotCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kSeries = 8;

qint64 rssBytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// One text line a millisecond with kSeries columns, a thousand lines a packet.
void fill(PlotData& data, qint64 points) {
    QByteArray packet;
    for (qint64 i = 0; i < points; ++i) {
        for (int s = 0; s < kSeries; ++s) {
            packet += QByteArray::number(std::sin(double(i) / (200.0 + 50 * s)) * (s + 1), 'f', 4);
            packet += s + 1 < kSeries ? ' ' : '\n';
        }
        if ((i + 1) % 1000 == 0 || i + 1 == points) {
            data.addPacket(packet, i);
            packet.clear();
        }
    }
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The median time of a frame, drawn whole and put on the screen: on the clock, and on the
// drawing thread's CPU clock, which a host busy with other work does not stretch.
struct FrameMs {
    double wall;
    double cpu;
};
FrameMs medianFrameMs(PlotCanvas& canvas, int frames) {
    std::vector<double> wall;
    std::vector<double> cpu;
    QElapsedTimer t;
    for (int k = 0; k < frames; ++k) {
        const double cpu0 = threadCpuMs();
        t.start();
        canvas.repaint();
        QApplication::sync();
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - cpu0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const qint64 points = argc > 1 ? std::atoll(argv[1]) : PlotSeries::kDefaultCapacity;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 50;

    for (const qint64 history : {qint64(1000), points}) {
        const qint64 before = rssBytes();
        PlotData data;
        data.restart(0);
        fill(data, history);
        const qint64 grown = rssBytes() - before;
        PlotCanvas canvas(data);
        canvas.resize(1000, 500);
        canvas.show();
        if (!QTest::qWaitForWindowExposed(&canvas)) {
            std::fprintf(stderr, "bench_plot: the window was not shown\n");
            return 1;
        }
        canvas.setSpan(10000);
        const FrameMs following = medianFrameMs(canvas, frames);
        canvas.setSpan(double(history) + 1);
        const FrameMs whole = medianFrameMs(canvas, frames);
        std::printf("plot: %d series of %lld points: frame %.2f ms (CPU %.2f ms) with the newest "
                    "10 s in view, %.2f ms (CPU %.2f ms) with the whole history in view",
                    kSeries, static_cast<long long>(history), following.wall, following.cpu,
                    whole.wall, whole.cpu);
        if (history >= 100000)
            std::printf("; RSS grew %.1f bytes a point and series",
                        double(grown) / double(kSeries * history));
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
