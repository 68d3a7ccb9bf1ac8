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

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QByteArray randomBytes(qsizetype size) {
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(quint32(size) + 17);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

constexpr qsizetype kMega = 1024 * 1024;

class TransferRunnerTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* p : {"sx", "rx", "sb", "rb", "sz", "rz"})
            if (!LinePeer::installed(p))
                GTEST_SKIP() << p << " not installed (Debian's lrzsz)";
        int slave = -1;
        ASSERT_EQ(::openpty(&m_master, &slave, nullptr, nullptr, nullptr), 0);
        termios t{};
        ::tcgetattr(m_master, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
        LineSettings s;
        s.devicePath = QString::fromLocal8Bit(::ttyname(slave));
        s.baudRate = 115200;
        s.dataBits = 8;
        m_slave = slave;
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
    void TearDown() override {
        session.close();
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Runs the transfer against the program on the port's other side; true once it ended.
    bool transfer(const TransferRequest& request, const QString& program, const QStringList& args,
                  const std::function<void()>& whileRunning = {}) {
        LinePeer peer(program, args, dir.path(), m_master);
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
    int m_master = -1;
    int m_slave = -1;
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
        writeFile(path("src/file.bin"), file);
        request.files = {path("src/file.bin")};
        received =
            path(c.kind == TransferKind::Xmodem || c.kind == TransferKind::Xmodem1K ? "out"
                                                                                    : "file.bin");
    } else {
        writeFile(path("file.bin"), file);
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
    EXPECT_TRUE(logHas("Finished")) << log.join('\n').toStdString();
    EXPECT_EQ(linesLogged, 0) << "the protocol's bytes went into the log";

    EXPECT_FALSE(session.isDiverted());
    // What the finished peer left unread (an end sent again) is not the send's.
    char buf[64];
    for (pollfd p{m_master, POLLIN, 0};
         ::poll(&p, 1, 0) == 1 && ::read(m_master, buf, sizeof buf) > 0;)
        ;
    Session::SendRequest after;
    after.command = "AT";
    EXPECT_EQ(session.send(after), Session::SendResult::Sent);
    pollfd p{m_master, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);
    EXPECT_EQ(::read(m_master, buf, sizeof buf), 2);
    EXPECT_EQ(linesLogged, 1);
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
        writeFile(path("big.bin"), file);
        const QString folder = path(TransferRunner::kindName(kind));
        ASSERT_TRUE(QDir().mkpath(folder));
        qint64 seen = 0;
        QObject::connect(&runner, &TransferRunner::progressed,
                         [&](qint64 bytes, qint64, int, int) { seen = bytes; });
        TransferRequest request{false, kind, {}, folder};
        bool stopped = false;
        ASSERT_TRUE(
            transfer(request, kind == TransferKind::Zmodem ? "sz" : "sb", {"-k", "big.bin"}, [&] {
                if (!stopped && seen > 200000) {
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

// A received file never replaces one of the same name unless the user agrees.
TEST_F(TransferRunnerTest, AnExistingFileIsReplacedOnlyWhenAllowed) {
    const QByteArray file = randomBytes(5000);
    writeFile(path("f.bin"), file);
    ASSERT_TRUE(QDir().mkpath(path("in")));
    QStringList asked;
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        ended = false;
        writeFile(path("in/f.bin"), "mine");
        runner.mayReplace = [&](const QString& p) {
            asked << p;
            return allow;
        };
        ASSERT_TRUE(transfer({false, TransferKind::Ymodem, {}, path("in")}, "sb", {"f.bin"}));
        ASSERT_TRUE(succeeded) << message.toStdString();
        EXPECT_EQ(asked.size(), allow ? 2 : 1);
        EXPECT_EQ(readFile(path("in/f.bin")), allow ? file : QByteArray("mine"));
        EXPECT_EQ(readFile(path("in/f.bin.1")), file) << "kept beside it";
    }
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
