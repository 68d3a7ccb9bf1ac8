// 1 MB of random bytes to lrzsz's receivers over a pseudo-terminal: sent by an open Parvelo
// session with XMODEM-1K (to rx) and YMODEM (to rb), and by lrzsz's own sx and sb to the same
// receivers, in one sitting. Each figure is the median of the runs, from the start until the
// receiver has ended with the whole file; Parvelo's own end is printed beside it.
//   bench_transfer [runs]
#include "core/CmdHistory.h"
#include "LinePeer.h"
#include "serial/LineSettings.h"
#include "session/Session.h"
#include "session/TransferRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kSize = 1024 * 1024;

struct Figure {
    double receiverDone = -1; // s until the receiver ended with the whole file
    double senderDone = -1;   // s until the sender said it was over
    int timeouts = 0;         // the receiver's own time-outs: a block lost to its flush
};

// A receiver's time-outs are counted as the occurrences of "TIMEOUT" in its log text.
int receiverTimeouts(const QString& log) {
    return int(log.count(QStringLiteral("TIMEOUT")));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// When padded is true, the received file only has to start with the sent bytes, because an XMODEM
// receiver can keep padding after the last data; when it is false, the two must be equal byte for
// byte.
bool exact(const QByteArray& got, const QByteArray& sent, bool padded) {
    return padded ? got.startsWith(sent) : got == sent;
}

Figure lrzszToLrzsz(const QString& sender, const QString& receiver, const QStringList& rargs,
                    const QString& file, const QString& dir, const QByteArray& bytes) {
    Figure f;
    QElapsedTimer t;
    t.start();
    // The receiver is started first, and the sender is connected to the receiver's master side.
    // The sender runs in the parent of dir, where in.bin lies. Both start after the timer, so each
    // figure includes process start-up.
    LinePeer rx(receiver, rargs, dir);
    LinePeer tx(sender, {"-k", file}, dir + "/..", rx.master());
    // Each wait may take up to 120 s, and the receiver's wait comes first, so senderDone is never
    // earlier than receiverDone here.
    const auto rexit = rx.wait(120000);
    f.receiverDone = t.nsecsElapsed() / 1e9;
    const auto texit = tx.wait(120000);
    f.senderDone = t.nsecsElapsed() / 1e9;
    f.timeouts = receiverTimeouts(rx.log());
    // rb stores the file under the name the sender gave, while rx writes to "out", the name in its
    // arguments.
    const QString out = dir + (receiver == "rb" ? "/in.bin" : "/out");
    // A nonzero exit from either program, or wrong bytes, turns the figure into a failure, which
    // main counts.
    if (rexit != 0 || texit != 0 || !exact(readFile(out), bytes, receiver != "rb"))
        f.receiverDone = -1;
    return f;
}

Figure parveloToLrzsz(TransferKind kind, const QString& receiver, const QStringList& rargs,
                      const QString& file, const QString& dir, const QByteArray& bytes) {
    Figure f;
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return f;
    // Raw mode on the master lets protocol bytes pass without line-discipline translation, and
    // FD_CLOEXEC keeps processes started later from inheriting the descriptor.
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    CmdHistory history;
    Session session(history);
    LineSettings s;
    // The session opens the slave side by its device name, while the receiver reads and writes the
    // master.
    s.devicePath = QString::fromLocal8Bit(::ttyname(slave));
    s.baudRate = 115200;
    s.dataBits = 8;
    if (session.open(s)) {
        TransferRunner runner(session);
        bool over = false;
        bool ok = false;
        QObject::connect(&runner, &TransferRunner::finished, [&](bool good, const QString&) {
            over = true;
            ok = good;
        });
        QElapsedTimer t;
        t.start();
        LinePeer rx(receiver, rargs, dir, master);
        // The transfer is timed only when start returns an empty value.
        if (runner.start({true, kind, {file}, {}}).isEmpty()) {
            std::optional<int> rexit;
            // Events are polled 5 ms at a time until the sender has finished and the receiver has
            // exited. Each end time is taken once, on the first pass that sees that end, and 120 s
            // caps the loop.
            while (!over || !rexit) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (!rexit) {
                    rexit = rx.exited();
                    if (rexit)
                        f.receiverDone = t.nsecsElapsed() / 1e9;
                }
                if (over && f.senderDone < 0)
                    f.senderDone = t.nsecsElapsed() / 1e9;
                if (t.elapsed() > 120000)
                    break;
            }
            f.timeouts = receiverTimeouts(rx.log());
            const QString out = dir + (receiver == "rb" ? "/in.bin" : "/out");
            // If the loop broke on its time cap, rexit may still be empty; an empty optional
            // compares unequal to 0, so the run counts as failed.
            if (!ok || rexit != 0 || !exact(readFile(out), bytes, receiver != "rb"))
                f.receiverDone = -1;
        }
        session.close();
    }
    ::close(master);
    ::close(slave);
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // With no values, for example when every run of a row failed, the median is -1.
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir root;
    QByteArray bytes(kSize, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    const QString file = root.filePath("in.bin");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != kSize)
        return 1;
    f.close();

    struct Row {
        const char* name;
        std::vector<double> receiver, sender;
        int failed = 0;
        int timeouts = 0;
    };
    // The order of the rows matches i: even i are lrzsz's own pairs, odd i are Parvelo, and i ≥ 2
    // uses YMODEM.
    Row rows[] = {{"sx -k -> rx -c", {}, {}},
                  {"Parvelo XMODEM-1K -> rx -c", {}, {}},
                  {"sb -k -> rb", {}, {}},
                  {"Parvelo YMODEM -> rb", {}, {}}};
    int n = 0;
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < 4; ++i) {
            // Each attempt gets its own directory, run1, run2, and so on (12 of them for 3 runs),
            // so the output files of different attempts never meet.
            const QString dir = root.filePath(QString("run%1").arg(++n));
            QDir().mkpath(dir);
            const bool ymodem = i >= 2;
            const QString receiver = ymodem ? "rb" : "rx";
            const QStringList rargs = ymodem ? QStringList() : QStringList{"-c", "out"};
            const Figure fig =
                i % 2 == 0 ? lrzszToLrzsz(ymodem ? "sb" : "sx", receiver, rargs, file, dir, bytes)
                           : parveloToLrzsz(ymodem ? TransferKind::Ymodem : TransferKind::Xmodem1K,
                                            receiver, rargs, file, dir, bytes);
            // A failed attempt adds nothing to the medians or to the time-out count.
            if (fig.receiverDone < 0) {
                ++rows[i].failed;
                continue;
            }
            rows[i].timeouts += fig.timeouts;
            rows[i].receiver.push_back(fig.receiverDone);
            rows[i].sender.push_back(fig.senderDone);
        }
    }
    std::printf("1 MB to lrzsz over a pseudo-terminal, median of %d runs, run by uid %d\n", runs,
                int(::getuid()));
    std::printf("%-28s %12s %12s %8s %14s\n", "sender -> receiver", "receiver s", "sender s",
                "failed", "rx time-outs");
    for (const Row& r : rows)
        std::printf("%-28s %12.2f %12.2f %8d %14d\n", r.name, median(r.receiver), median(r.sender),
                    r.failed, r.timeouts);
    // Each ratio is Parvelo's median receiver time over lrzsz's, so a value above 1 means Parvelo
    // took longer.
    std::printf("XMODEM-1K / sx: %.2f, YMODEM / sb: %.2f\n",
                median(rows[1].receiver) / median(rows[0].receiver),
                median(rows[3].receiver) / median(rows[2].receiver));
    return 0;
}
