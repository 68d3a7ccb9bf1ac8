// A script on a session over a pseudo-terminal, in the process: what it sends, what it
// finds, the bytes its handlers see, the errors it ends with, and a stop that always works.
#include "core/CmdHistory.h"
#include "DevicePlayer.h"
#include "LinePeer.h"
#include "PtyDevice.h"
#include "script/ScriptRun.h"
#include "script/SessionScriptTarget.h"
#include "serial/LineSettings.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include <fcntl.h>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.isValid());
        LineSettings line;
        line.devicePath = device.portPath();
        line.baudRate = 115200;
        ASSERT_TRUE(session.open(line));
        ASSERT_TRUE(waitFor([&] { return session.isOpen(); }));
        // Packets close after 5 ms of silence, so an answer in two parts comes as two.
        session.setTimeRx(5);
        QObject::connect(&session, &Session::packetReceived, &run, &ScriptRun::packetReceived);
        QObject::connect(&run, &ScriptRun::printed, [this](const QString& t) { printed << t; });
        QObject::connect(&run, &ScriptRun::finished, [this](const ScriptEnd& e) { end = e; });
    }

    // Runs the script to its end (or fails the test after timeoutMs).
    ScriptEnd runScript(const QString& source, int timeoutMs = 5000) {
        end.reset();
        EXPECT_TRUE(run.start(source, QStringLiteral("t.js"), session.clockMs()));
        EXPECT_TRUE(waitFor([&] { return end.has_value(); }, timeoutMs)) << "the script hung";
        return end.value_or(ScriptEnd{ScriptEnd::How::Failed, -1, QStringLiteral("hung")});
    }

    PtyDevice device;
    CmdHistory history;
    Session session{history};
    SessionScriptTarget target{session, {}};
    ScriptRun run{target};
    QStringList printed;
    std::optional<ScriptEnd> end;
};

TEST_F(ScriptRunTest, SendsAndFindsAnAnswerThatCameInTwoPackets) {
    DevicePlayer modem(device, [this](QByteArray& in) {
        if (!in.contains('\r'))
            return QByteArray();
        in.clear();
        device.write("AT\r\r\nO");
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return QByteArray("K\r\nmore");
    });
    QStringList packets;
    QObject::connect(&session, &Session::packetReceived,
                     [&](const QByteArray& bytes) { packets << QString::fromLatin1(bytes); });

    const ScriptEnd e =
        runScript(QStringLiteral("send('AT', '$0D');\n"
                                 "print(JSON.stringify(expect('OK\\r\\n', 2000)));\n"
                                 "print(JSON.stringify(expect(/m.re/, 2000)));\n"));

    EXPECT_EQ(e.how, ScriptEnd::How::Ended) << qPrintable(e.message);
    EXPECT_EQ(modem.heard(), QByteArray("AT\r"));
    EXPECT_EQ(packets.size(), 2) << qPrintable(packets.join('|'));
    EXPECT_EQ(printed, QStringList({"\"OK\\r\\n\"", "\"more\""}));
}

// Handlers get every byte as it came, NUL and FF included, with the packet's stamp; exit()
// ends the script with its code, from inside a handler too.
TEST_F(ScriptRunTest, HandlersSeeEveryByteAndExitEndsWithItsCode) {
    DevicePlayer sensor(device, [](QByteArray& in) {
        in.clear();
        return QByteArray("\x00\xff\r\n\x7f", 5);
    });
    const ScriptEnd e = runScript(
        QStringLiteral("var seen = [], last = -1;\n"
                       "onPacket(function (p) {\n"
                       "    if (p.time < last) throw new Error('stamps went back');\n"
                       "    last = p.time;\n"
                       "    for (var i = 0; i < p.bytes.length; ++i) seen.push(p.bytes[i]);\n"
                       "    if (seen.length >= 5) { print(seen.join(' ')); exit(5); }\n"
                       "});\n"
                       "send('go', '');\n"));

    EXPECT_EQ(e.how, ScriptEnd::How::Exited) << qPrintable(e.message);
    EXPECT_EQ(e.status, 5);
    EXPECT_EQ(printed, QStringList({"0 255 13 10 127"}));
}

TEST_F(ScriptRunTest, ErrorsSayWhatFailedAndOnWhichLine) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"wait(1);\nexpect('nope', 50);\n",
         "t.js:2: Error: expect: timed out after 50 ms waiting for \"nope\""},
        {"\n\nexpect(/n[o]pe/i, 30);\n",
         "t.js:3: Error: expect: timed out after 30 ms waiting for /n[o]pe/i"},
        {"var a = 1;\nvar b = ;\n", "t.js:2: SyntaxError: Expected token `numeric literal'"},
        {"macro(1, 1);\n", "t.js:1: Error: macro: the macros are not loaded"},
        {"onPacket(1);\n", "t.js:1: TypeError: onPacket: a function is needed"},
        {"onPacket(function () {\n  throw new Error('bad packet');\n});\nsend('x', '');\n",
         "t.js:2: Error: bad packet"},
    };
    DevicePlayer echo(device, [](QByteArray& in) { return std::exchange(in, {}); });
    for (const Case& c : cases) {
        const ScriptEnd e = runScript(QString::fromLatin1(c.source));
        EXPECT_EQ(e.how, ScriptEnd::How::Failed) << c.source;
        EXPECT_EQ(e.status, 1) << c.source;
        EXPECT_EQ(e.message, QString::fromLatin1(c.message)) << c.source;
    }
}

// A script that never waits cannot hold the window's thread: its timers run on, and Stop
// ends the script at once, as it ends a wait.
TEST_F(ScriptRunTest, AnEndlessLoopLeavesTheEventLoopFreeAndStops) {
    for (const char* source : {"while (true) {}", "wait(100000);", "expect('never', 100000);"}) {
        end.reset();
        ASSERT_TRUE(run.start(QString::fromLatin1(source), QStringLiteral("t.js"), 0));
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        QElapsedTimer t;
        t.start();
        waitFor([] { return false; }, 300);
        EXPECT_GE(ticks, 15) << source;
        EXPECT_TRUE(run.running()) << source;
        t.restart();
        run.stop();
        ASSERT_TRUE(waitFor([&] { return end.has_value(); }, 1000)) << source;
        EXPECT_LT(t.elapsed(), 1000) << source;
        EXPECT_EQ(end->how, ScriptEnd::How::Stopped) << source;
        EXPECT_FALSE(run.running());
    }
}

TEST_F(ScriptRunTest, PortTellsItsNameAndRate) {
    const ScriptEnd e = runScript(
        QStringLiteral("print(port.name, port.baud, port.open);\n"
                       "try { port.dtr = true; print('set', port.dtr); }\n"
                       "catch (e) { print('refused', e.message.indexOf('port.dtr: ') === 0); }\n"));
    EXPECT_EQ(e.how, ScriptEnd::How::Ended) << qPrintable(e.message);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0], device.portPath() + QStringLiteral(" 115200 true"));
    // Where the port cannot drive the line the script is told why; nothing pretends.
    EXPECT_EQ(printed[1], session.dataTerminalReady() ? QStringLiteral("set true")
                                                      : QStringLiteral("refused true"));
}

// A script sends and receives files with the transfer protocols, against lrzsz on the
// device's side, and waits for each to its end; a transfer that fails is the script's error.
TEST_F(ScriptRunTest, TransfersAFileEachWayAndFailsWithTheReason) {
    for (const char* p : {"rb", "sx"})
        if (!LinePeer::installed(p))
            GTEST_SKIP() << p << " not installed (Debian's lrzsz)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // lrzsz reads and writes the device's side as a blocking descriptor.
    ::fcntl(device.masterFd(), F_SETFL, ::fcntl(device.masterFd(), F_GETFL) & ~O_NONBLOCK);
    QByteArray file(70000, Qt::Uninitialized);
    for (char& c : file)
        c = char(QRandomGenerator::global()->bounded(256));
    QFile out(dir.filePath(QStringLiteral("firmware.bin")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    QDir().mkpath(dir.filePath(QStringLiteral("peer")));

    {
        LinePeer rb(QStringLiteral("rb"), {}, dir.filePath(QStringLiteral("peer")),
                    device.masterFd());
        const ScriptEnd e = runScript(
            QStringLiteral("sendFile('%1', 'ymodem');\nprint('sent');\n").arg(out.fileName()),
            60000);
        EXPECT_EQ(e.how, ScriptEnd::How::Ended) << qPrintable(e.message);
        EXPECT_EQ(rb.wait(10000), 0) << qPrintable(rb.log());
    }
    QFile got(dir.filePath(QStringLiteral("peer/firmware.bin")));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_TRUE(got.readAll() == file);

    printed.clear();
    {
        LinePeer sx(QStringLiteral("sx"), {QStringLiteral("-k"), out.fileName()}, dir.path(),
                    device.masterFd());
        const ScriptEnd e =
            runScript(QStringLiteral("receiveFile('%1', 'xmodem-1k');\nprint('received');\n")
                          .arg(dir.filePath(QStringLiteral("back.bin"))),
                      60000);
        EXPECT_EQ(e.how, ScriptEnd::How::Ended) << qPrintable(e.message);
        sx.wait(10000);
    }
    QFile back(dir.filePath(QStringLiteral("back.bin")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_TRUE(back.readAll().left(file.size()) == file) << "XMODEM keeps only its padding";

    // A transfer that cannot start is the script's error, with the reason.
    const ScriptEnd e = runScript(QStringLiteral("\nsendFile('%1', 'xmodem');\n")
                                      .arg(dir.filePath(QStringLiteral("none.bin"))));
    EXPECT_EQ(e.how, ScriptEnd::How::Failed);
    EXPECT_TRUE(e.message.startsWith(
        QStringLiteral("t.js:2: Error: sendFile: Cannot read %1: ").arg(dir.filePath("none.bin"))))
        << qPrintable(e.message);
    const ScriptEnd bad = runScript(QStringLiteral("sendFile('x', 'kermit');\n"));
    EXPECT_EQ(bad.message, QStringLiteral("t.js:1: Error: sendFile: no protocol \"kermit\" "
                                          "(xmodem, xmodem-1k, ymodem or zmodem)"));
}

} // namespace
