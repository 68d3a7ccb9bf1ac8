// The thread that follows the modem lines: changes reach the owner's thread, a repeat of
// the same state does not, and a stop wakes a wait that would block for ever. A tty with
// modem lines is not at hand here, so a pipe stands in for the kernel's wait.
#include "serial/DeviceLink.h"
#include "serial/ModemLineWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <cerrno>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Each byte written to the pipe is one change, to the lines the byte holds.
struct PipeLines {
    int fds[2] = {-1, -1};
    std::atomic<int> lines{0};
    PipeLines() { EXPECT_EQ(::pipe(fds), 0); }
    ~PipeLines() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    ModemLineWatch::Probe probe() {
        return {[this] {
                    char b = 0;
                    if (::read(fds[0], &b, 1) != 1)
                        return errno;
                    lines = quint8(b);
                    return 0;
                },
                [this] { return std::optional<quint8>(quint8(lines.load())); }};
    }
    void change(quint8 to) {
        const char b = char(to);
        EXPECT_EQ(::write(fds[1], &b, 1), 1);
    }
};

bool waitFor(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace

TEST(ModemLineWatch, ReportsChangesOnTheOwnersThreadAndStopsAWaitThatBlocks) {
    PipeLines pipe;
    ModemLineWatch watch;
    QList<quint8> seen;
    QObject::connect(&watch, &ModemLineWatch::changed, [&](quint8 lines) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        seen << lines;
    });
    watch.start(pipe.probe(), ModemLine::Dsr);
    pipe.change(ModemLine::Dsr); // what it started from: nothing to report
    pipe.change(ModemLine::Dsr | ModemLine::Cts);
    pipe.change(ModemLine::Dcd);
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (QList<quint8>{ModemLine::Dsr | ModemLine::Cts, ModemLine::Dcd}));

    // Nothing more comes: the thread sits in the wait, and the stop must wake it.
    QElapsedTimer t;
    t.start();
    watch.stop();
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_FALSE(watch.isRunning());

    // A change the stopped watch had queued is not reported after the stop.
    watch.start(pipe.probe(), 0);
    pipe.change(ModemLine::Ri);
    QThread::msleep(50);
    watch.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 2);
}
