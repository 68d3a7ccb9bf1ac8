// File transfers over an open session: the port is a pseudo-terminal whose master side lrzsz
// holds as its standard input and output, so the protocol runs between Parvelo's session
// and lrzsz over a real kernel tty.
#include "core/CmdHistory.h"
#include "core/XmodemSender.h"
#include "LinePeer.h"
#include "PtyDevice.h"
#include "serial/LineSettings.h"
#include "session/Session.h"
#include "session/TransferRunner.h"
#include "SmallDisk.h"
#include "TransferKit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

using namespace TransferKit;

namespace {

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class TransferRunnerTest : public testing::Test {
protected:
    void SetUp() override {
        const QString missing = firstMissing({"sx", "rx", "sb", "rb", "sz", "rz"});
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " not installed (Debian's lrzsz)";
        ASSERT_TRUE(line.isValid());
        LineSettings s;
        s.devicePath = line.portPath();
        s.baudRate = 115200;
        s.dataBits = 8;
        ASSERT_TRUE(session.open(s)) << session.linkError().text.toStdString();
        ASSERT_TRUE(waitFor([&] { return session.isOpen(); }, 3000));
        ASSERT_TRUE(dir.isValid());
        QObject::connect(&runner, &TransferRunner::logged,
                         [this](const QString& line) { log << line; });
        QObject::connect(&runner, &TransferRunner::finished, [this](bool ok, const QString& m) {
            ended = true;
            succeeded = ok;
            message = m;
        });
        QObject::connect(&session, &Session::lineLogged,
                         [this](const QByteArray&, const QByteArray&) { ++linesLogged; });
    }
    void TearDown() override { session.close(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Runs the transfer against the program on the port's other side; true once it ended.
    bool transfer(const TransferRequest& request, const QString& program, const QStringList& args,
                  const std::function<void()>& whileRunning = {}) {
        LinePeer peer(program, args, dir.path(), line.master());
        m_peer = &peer;
        const auto gone = qScopeGuard([this] { m_peer = nullptr; });
        const QString refused = runner.start(request);
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
        if (!refused.isEmpty())
            return false;
        const bool done = waitFor(
            [&] {
                if (whileRunning)
                    whileRunning();
                return ended;
            },
            120000);
        peerExit = peer.wait(done ? 10000 : 0);
        peerLog = peer.log();
        return done;
    }
    bool logHas(const QString& start) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const QString& l) { return l.startsWith(start); });
    }

    // The port sends one command and the peer's line gets it: the transfer let go of the port.
    void expectThePortSendsAgain() {
        EXPECT_FALSE(session.isDiverted());
        // What the finished peer left unread (an end sent again) is not the send's.
        line.drain();
        const int before = linesLogged;
        Session::SendRequest after;
        after.command = "AT";
        EXPECT_EQ(session.send(after), Session::SendResult::Sent);
        pollfd p{line.master(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 3000), 1);
        char buf[64];
        EXPECT_EQ(::read(line.master(), buf, sizeof buf), 2);
        EXPECT_EQ(linesLogged, before + 1);
    }

    PeerLine line;
    CmdHistory history;
    Session session{history};
    TransferRunner runner{session};
    QTemporaryDir dir;
    QStringList log;
    bool ended = false;
    bool succeeded = false;
    QString message;
    int linesLogged = 0;
    std::optional<int> peerExit;
    QString peerLog;
    LinePeer* m_peer = nullptr; // while transfer() runs
};

} // namespace

struct WayCase {
    bool send;
    TransferKind kind;
    const char* program;
    const char* args;
};

class TransferWays : public TransferRunnerTest, public testing::WithParamInterface<WayCase> {};

// Each protocol both ways carries 1 MB of random bytes exactly; the log holds the transfer's
// events and none of its bytes, and the port is back to ordinary sends afterwards.
TEST_P(TransferWays, CarriesTheFileExactly) {
    const WayCase c = GetParam();
    const QByteArray file = randomBytes(kMega);
    TransferRequest request;
    request.send = c.send;
    request.kind = c.kind;
    QStringList args = QString(c.args).split(' ', Qt::SkipEmptyParts);
    QString received;
    if (c.send) {
        ASSERT_TRUE(QDir().mkpath(path("src")));
        ASSERT_TRUE(writeFile(path("src/file.bin"), file));
        request.files = {path("src/file.bin")};
        received =
            path(c.kind == TransferKind::Xmodem || c.kind == TransferKind::Xmodem1K ? "out"
                                                                                    : "file.bin");
    } else {
        ASSERT_TRUE(writeFile(path("file.bin"), file));
        args << "file.bin";
        ASSERT_TRUE(QDir().mkpath(path("in")));
        request.folder = path("in");
        if (c.kind == TransferKind::Xmodem)
            request.files = {path("in/saved.bin")};
        received = c.kind == TransferKind::Xmodem ? path("in/saved.bin") : path("in/file.bin");
    }
    ASSERT_TRUE(transfer(request, c.program, args));
    ASSERT_TRUE(succeeded) << message.toStdString() << "\n" << peerLog.toStdString();
    EXPECT_EQ(peerExit, 0) << peerLog.toStdString();
    const QByteArray got = readFile(received);
    if (c.kind == TransferKind::Xmodem || c.kind == TransferKind::Xmodem1K)
        EXPECT_TRUE(got.left(file.size()) == file) << "XMODEM keeps the padding only";
    else
        EXPECT_TRUE(got == file);
    EXPECT_FALSE(QFile::exists(received + ".part"));
    EXPECT_TRUE(logHas(c.kind == TransferKind::Zmodem ? "ZMODEM" : "Started"))
        << log.join('\n').toStdString();
    EXPECT_TRUE(logHas(QStringLiteral("Finished: %1 bytes in ").arg(file.size())))
        << log.join('\n').toStdString();
    EXPECT_EQ(linesLogged, 0) << "the protocol's bytes went into the log";
    expectThePortSendsAgain();
}

INSTANTIATE_TEST_SUITE_P(Lrzsz, TransferWays,
                         testing::Values(WayCase{true, TransferKind::Xmodem1K, "rx", "-c out"},
                                         WayCase{true, TransferKind::Ymodem, "rb", ""},
                                         WayCase{true, TransferKind::Zmodem, "rz", ""},
                                         WayCase{false, TransferKind::Xmodem, "sx", "-k"},
                                         WayCase{false, TransferKind::Ymodem, "sb", "-k"},
                                         WayCase{false, TransferKind::Zmodem, "sz", ""}));

// A file being received exists only as NAME.part until it is complete: stopped half way, the
// part stays and nothing takes the final name. (ZMODEM crosses a pseudo-terminal at many
// megabytes a second: its file is large enough for a stop to land half way.)
TEST_F(TransferRunnerTest, AStoppedReceiveKeepsOnlyThePart) {
    for (const TransferKind kind : {TransferKind::Ymodem, TransferKind::Zmodem}) {
        SCOPED_TRACE(TransferRunner::kindName(kind).toStdString());
        ended = false;
        const QByteArray file = randomBytes((kind == TransferKind::Zmodem ? 64 : 4) * kMega);
        ASSERT_TRUE(writeFile(path("big.bin"), file));
        const QString folder = path(TransferRunner::kindName(kind));
        ASSERT_TRUE(QDir().mkpath(folder));
        qint64 seen = 0;
        QObject::connect(&runner, &TransferRunner::progressed,
                         [&](qint64 bytes, qint64, int, int) { seen = bytes; });
        TransferRequest request{false, kind, {}, folder};
        bool stopped = false;
        ASSERT_TRUE(
            transfer(request, kind == TransferKind::Zmodem ? "sz" : "sb", {"-k", "big.bin"}, [&] {
                // rz writes through a buffer of its own: well past it, something is on disk.
                if (!stopped && seen > (kind == TransferKind::Zmodem ? 8 * kMega : 200000)) {
                    stopped = true;
                    runner.stop();
                }
            }));
        EXPECT_FALSE(succeeded);
        EXPECT_TRUE(message.contains("stopped by the user")) << message.toStdString();
        EXPECT_FALSE(QFile::exists(folder + "/big.bin"));
        const QByteArray part = readFile(folder + "/big.bin.part");
        EXPECT_GT(part.size(), 0);
        EXPECT_LT(part.size(), file.size());
        EXPECT_TRUE(file.startsWith(part)) << [&] {
            qsizetype i = 0;
            while (i < part.size() && part[i] == file[i])
                ++i;
            return i;
        }() << " of " << part.size();
        EXPECT_TRUE(
            QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            << "the staging folder is left behind";
        QObject::disconnect(&runner, &TransferRunner::progressed, nullptr, nullptr);
    }
}

// A received file never replaces one of the same name unless the user agrees, and the
// question comes where no sender waits on the answer: for XMODEM, whose file is named
// beforehand, before the transfer begins; else once the sender is done, the file waiting
// complete as its part. (Asked in the middle, the port would not be read while the user
// thinks, and the sender, left without its answer, would not end.)
TEST_F(TransferRunnerTest, AnExistingFileIsReplacedOnlyWhenAllowedAndAskedWhenNoSenderWaits) {
    const QByteArray file = randomBytes(50000); // not a whole number of blocks
    ASSERT_TRUE(writeFile(path("f.bin"), file));
    const struct {
        TransferKind kind;
        const char* program;
        bool allow;
    } cases[] = {
        {TransferKind::Xmodem, "sx", false}, {TransferKind::Xmodem, "sx", true},
        {TransferKind::Ymodem, "sb", false}, {TransferKind::Ymodem, "sb", true},
        {TransferKind::Zmodem, "sz", false}, {TransferKind::Zmodem, "sz", true},
    };
    int i = 0;
    for (const auto& c : cases) {
        const bool xmodem = c.kind == TransferKind::Xmodem;
        SCOPED_TRACE(
            (TransferRunner::kindName(c.kind) + (c.allow ? " allowed" : " refused")).toStdString());
        ended = false;
        line.drain(); // what the last peer left (an end sent again) is not this one's
        const QString folder = path(QStringLiteral("in%1").arg(++i));
        const QString target = folder + "/f.bin";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFile(target, "mine"));
        QStringList asked;
        QString when;
        runner.mayReplace = [&](const QString& p) {
            asked << p;
            if (xmodem)
                when = runner.isRunning() || session.isDiverted() ? "during" : "before";
            else if (m_peer->wait(10000) == 0 && readFile(target + ".part") == file &&
                     !session.isDiverted())
                when = "after";
            return c.allow;
        };
        TransferRequest request{false, c.kind, {}, folder};
        if (xmodem)
            request.files = {target};
        ASSERT_TRUE(transfer(request, c.program, {"f.bin"}));
        ASSERT_TRUE(succeeded) << message.toStdString() << log.join('\n').toStdString();
        EXPECT_EQ(asked, QStringList{target});
        EXPECT_EQ(when.toStdString(), xmodem ? "before" : "after");
        const QString received = c.allow ? target : target + ".1";
        EXPECT_TRUE(readFile(received).left(file.size()) == file);
        if (!c.allow) {
            EXPECT_EQ(readFile(target), "mine");
        }
        EXPECT_FALSE(QFile::exists(target + ".part"));
        EXPECT_FALSE(QFile::exists(target + (c.allow ? ".1" : ".2")));
    }
}

// The time the sender gives its file (YMODEM's block 0, ZMODEM's header) is the received
// file's.
TEST_F(TransferRunnerTest, AReceivedFileKeepsTheSendersTime) {
    const QDateTime when(QDate(2009, 2, 13), QTime(23, 31, 30), Qt::UTC);
    {
        ASSERT_TRUE(writeFile(path("f.bin"), randomBytes(3000)));
        QFile f(path("f.bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    for (const TransferKind kind : {TransferKind::Ymodem, TransferKind::Zmodem}) {
        SCOPED_TRACE(TransferRunner::kindName(kind).toStdString());
        ended = false;
        const QString folder = path(TransferRunner::kindName(kind));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(transfer({false, kind, {}, folder}, kind == TransferKind::Ymodem ? "sb" : "sz",
                             {"f.bin"}));
        ASSERT_TRUE(succeeded) << message.toStdString();
        EXPECT_EQ(
            QFileInfo(folder + "/f.bin").lastModified().toUTC().toString(Qt::ISODate).toStdString(),
            when.toString(Qt::ISODate).toStdString());
    }
}

// A disk that fills part way ends the receive with that reason; what fitted stays as the
// part, never under the final name, and the port goes on as before. (rz removes a file it
// cannot close; what it had written is kept all the same.)
TEST_F(TransferRunnerTest, ADiskThatFillsPartWayEndsTheReceiveAndKeepsThePart) {
    const QByteArray file = randomBytes(kMega);
    ASSERT_TRUE(writeFile(path("big.bin"), file));
    for (const TransferKind kind : {TransferKind::Ymodem, TransferKind::Zmodem}) {
        SCOPED_TRACE(TransferRunner::kindName(kind).toStdString());
        ended = false;
        line.drain();
        SmallDisk disk(256 * 1024);
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNotMounted().toStdString();
        const QString folder = QFileInfo(disk.filePath("big.bin")).absolutePath();
        const bool ymodem = kind == TransferKind::Ymodem;
        ASSERT_TRUE(transfer({false, kind, {}, folder}, ymodem ? "sb" : "sz", {"-k", "big.bin"}));
        EXPECT_FALSE(succeeded);
        const QString part = folder + "/big.bin.part";
        const QString full = qt_error_string(ENOSPC);
        EXPECT_TRUE(message.startsWith(
            ymodem ? "disk full: cannot write " + part + " (" + full + ")"
                   : "disk full: rz cannot write into " + folder + " (" + full + ")"))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith("the part received is kept as " + part))
            << message.toStdString();
        const QByteArray kept = readFile(part);
        EXPECT_GT(kept.size(), 0);
        EXPECT_LT(kept.size(), file.size());
        EXPECT_TRUE(file.startsWith(kept));
        EXPECT_FALSE(QFile::exists(folder + "/big.bin"));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"big.bin.part"});
        ASSERT_TRUE(peerExit.has_value()) << "the sender was not told";
        EXPECT_NE(*peerExit, 0);
        expectThePortSendsAgain();
    }
}

// A ZMODEM sender that leaves out its last "OO" (some do, and a line may lose it) does not
// hold the end: rz would wait for it half a minute after every byte was confirmed.
TEST_F(TransferRunnerTest, AZmodemSenderThatLeavesOutItsOverAndOutDoesNotHoldTheEnd) {
    const QByteArray file = randomBytes(3000);
    ASSERT_TRUE(writeFile(path("f.bin"), file));
    ASSERT_TRUE(QDir().mkpath(path("in")));
    // sz on a terminal of its own, as on a device; between its line and the port, a relay
    // that drops all sz says after rz's ZFIN.
    LinePeer peer("sz", {"f.bin"}, dir.path());
    ASSERT_TRUE(peer.isRunning());
    QByteArray towardsSender;
    const auto pass = [](int from, int to, const std::function<bool(const QByteArray&)>& keep) {
        pollfd p{from, POLLIN, 0};
        char buf[4096];
        while (::poll(&p, 1, 0) == 1) {
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0)
                return;
            const QByteArray bytes(buf, int(n));
            if (keep(bytes)) {
                EXPECT_EQ(::write(to, bytes.constData(), bytes.size()), bytes.size());
            }
        }
    };
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runner.start({false, TransferKind::Zmodem, {}, path("in")}).isEmpty());
    ASSERT_TRUE(waitFor(
        [&] {
            pass(line.master(), peer.master(), [&](const QByteArray& bytes) {
                towardsSender += bytes;
                return true;
            });
            pass(peer.master(), line.master(), [&](const QByteArray&) {
                return !towardsSender.contains(QByteArrayLiteral("\x18"
                                                                 "B08"));
            });
            return ended;
        },
        60000));
    EXPECT_TRUE(succeeded) << message.toStdString();
    EXPECT_LT(clock.elapsed(), 8000) << "rz waited for the sender's OO";
    EXPECT_TRUE(readFile(path("in/f.bin")) == file);
}

// Where lrzsz is missing, ZMODEM says how to get it and nothing starts.
TEST_F(TransferRunnerTest, ZmodemWithoutLrzszSaysHowToInstallIt) {
    const QByteArray pathVar = qgetenv("PATH");
    qputenv("PATH", path("nothing-here").toLocal8Bit());
    const QString refused = runner.start({true, TransferKind::Zmodem, {path("x")}, {}});
    qputenv("PATH", pathVar);
    EXPECT_TRUE(refused.contains("apt install lrzsz")) << refused.toStdString();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_FALSE(session.isDiverted());
}

// A device that goes away in the middle of a file ends the transfer with that reason, and
// what came of the file stays as its part.
TEST(TransferRunnerLoss, ADeviceGoneMidFileKeepsThePartAndSaysSo) {
    PtyDevice dev(QStringLiteral("/tmp/ttPvTr%1").arg(QCoreApplication::applicationPid() % 10000));
    ASSERT_TRUE(dev.isValid());
    CmdHistory history;
    Session session{history};
    LineSettings s;
    s.devicePath = dev.portPath();
    s.baudRate = 115200;
    s.dataBits = 8;
    ASSERT_TRUE(session.open(s));
    ASSERT_TRUE(waitFor([&] { return session.isOpen(); }, 3000));
    TransferRunner runner{session};
    bool ended = false;
    QString message;
    QObject::connect(&runner, &TransferRunner::finished, [&](bool ok, const QString& m) {
        ended = true;
        EXPECT_FALSE(ok);
        message = m;
    });
    QTemporaryDir dir;
    const QByteArray file = randomBytes(64 * 1024);

    // The test plays the device's YMODEM sender itself, so that it can vanish mid-file.
    QElapsedTimer clock;
    clock.start();
    XmodemSender device(BlockProtocol::Ymodem, {{"f.bin", file, -1, 0}});
    dev.write(device.begin(clock.elapsed()));
    ASSERT_TRUE(runner.start({false, TransferKind::Ymodem, {}, dir.path()}).isEmpty());
    ASSERT_TRUE(waitFor(
        [&] {
            const QByteArray in = dev.drain();
            if (!in.isEmpty())
                dev.write(device.receive(in, clock.elapsed()));
            dev.write(device.tick(clock.elapsed()));
            return device.progress().bytes >= 5 * 1024;
        },
        20000));
    dev.unplug();
    // The loss shows at the receiver's next word to the line, a time-out later at most.
    ASSERT_TRUE(waitFor([&] { return ended; }, 30000));
    EXPECT_TRUE(message.startsWith("the port was lost")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("f.bin")));
    const QByteArray part = readFile(dir.filePath("f.bin.part"));
    EXPECT_GE(part.size(), 5 * 1024);
    EXPECT_TRUE(file.startsWith(part));
    EXPECT_FALSE(session.isDiverted());
}
