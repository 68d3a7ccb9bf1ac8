// A session over a pseudo-terminal, without a window: what goes out, what comes back,
// how packets close, what the filter lets through and what the log file holds.
#include "core/CmdHistory.h"
#include "PortServer.h"
#include "PtyDevice.h"
#include "serial/LineSettings.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

LineSettings settingsFor(const PtyDevice& dev) {
    LineSettings s;
    s.devicePath = dev.portPath();
    s.baudRate = 115200;
    s.dataBits = 8;
    return s;
}

bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Waits without handling events, as a thread that is busy elsewhere.
bool sleepUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A session whose time stamps read a fixed time of day; packet deadlines run on the
// real steady clock, as the timer that closes them does.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_steady.start();
        session.setClock(
            {[this] { return m_steady.nsecsElapsed(); }, [] { return QTime(12, 34, 56, 789); }});
        QObject::connect(&session, &Session::lineLogged,
                         [this](const QByteArray& line, const QByteArray&) { shown.append(line); });
        QObject::connect(&session, &Session::packetLogged,
                         [this](qsizetype, bool lineQuiet) { quiet.append(lineQuiet); });
    }
    void openOn(const PtyDevice& dev) {
        ASSERT_TRUE(dev.isValid());
        ASSERT_TRUE(session.open(settingsFor(dev))) << session.linkError().text.toStdString();
    }
    QString logPath() const { return dir.filePath(QStringLiteral("log.txt")); }

    QTemporaryDir dir;
    CmdHistory history;
    Session session{history};
    QList<QByteArray> shown;
    QList<bool> quiet; // one per logged received packet
    QElapsedTimer m_steady;
};

} // namespace

TEST_F(SessionTest, SendsReceivesCountsAndWritesTheLogFile) {
    PtyDevice dev;
    openOn(dev);
    session.setTimeStamps(true);
    session.setByteCounts(true);
    session.setTimeRx(20);
    ASSERT_EQ(session.startLogFile(logPath()), QString());
    QSignalSpy sent(&session, &Session::sent);
    QSignalSpy historyChanged(&session, &Session::historyChanged);

    // The checksum is that of the source handed in, not of the command sent.
    EXPECT_EQ(session.send({.command = "AT",
                            .tail = "[XOR_8 (0..n)]$0D",
                            .checksum = {"\x01\x02", false},
                            .recordHistory = true}),
              Session::SendResult::Sent);
    EXPECT_EQ(dev.read(5), QByteArray("AT03\r"));
    dev.write("OK\r\n");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 1; }));

    const QByteArray sentLine = " [ 12:34:56:789 > ]  [ 5 ] AT03\r";
    const QByteArray receivedLine = " [ 12:34:56:789 < ]  [ 4 ] OK\r\n";
    // A close handled late is stamped with the moment the packet closed, that much before
    // the clock's time of day: on a loaded host the timer may fire a few ms late.
    const auto closedAtTheClock = [](QByteArray text) {
        static const QRegularExpression stamp(QStringLiteral("12:34:56:7([0-9][0-9]) <"));
        const QRegularExpressionMatch m = stamp.match(QString::fromLatin1(text));
        if (m.hasMatch() && m.captured(1).toInt() >= 89 - 20)
            text.replace(m.capturedStart(), m.capturedLength(), "12:34:56:789 <");
        return text;
    };
    EXPECT_EQ((QList<QByteArray>{shown.value(0), closedAtTheClock(shown.value(1))}),
              (QList<QByteArray>{sentLine, receivedLine}));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).at(0).toByteArray(), sentLine);
    EXPECT_TRUE(quiet.at(0));
    EXPECT_EQ(historyChanged.size(), 1);
    EXPECT_EQ(history.slot(1), QByteArray("AT"));

    EXPECT_EQ(session.txPackets(), 1);
    EXPECT_EQ(session.statistics().rxPackets(), 1);
    EXPECT_EQ(session.byteCounters(), QStringLiteral("TX: 5 RX: 4"));

    ASSERT_EQ(session.stopLogFile(), QString());
    EXPECT_FALSE(session.logFileOpen());
    EXPECT_EQ(closedAtTheClock(fileBytes(logPath())), sentLine + "\r\n" + receivedLine + "\r\n");

    session.resetStatistics();
    EXPECT_EQ(session.txPackets(), 0);
    EXPECT_EQ(session.statistics().rxPackets(), 0);
    EXPECT_EQ(session.byteCounters(), QStringLiteral("TX: 5 RX: 4"));
    session.resetByteCounters();
    EXPECT_EQ(session.byteCounters(), QStringLiteral("TX: 0 RX: 0"));
}

TEST_F(SessionTest, SendsNothingWithoutAPortOrACommand) {
    EXPECT_EQ(session.send({.command = "AT", .recordHistory = true}), Session::SendResult::NotOpen);
    PtyDevice dev;
    openOn(dev);
    EXPECT_EQ(session.send({.tail = "$0D", .recordHistory = true}),
              Session::SendResult::NothingToSend);
    // A command list or a file being sent does not fill the history.
    EXPECT_EQ(session.send({.command = "ATZ"}), Session::SendResult::Sent);
    EXPECT_EQ(dev.read(3), QByteArray("ATZ"));
    EXPECT_TRUE(history.slot(1).isEmpty());
    EXPECT_EQ(session.txPackets(), 1);
    EXPECT_EQ(shown, QList<QByteArray>{"ATZ"});
}

TEST_F(SessionTest, PacketsCloseOnSilenceInTheChosenDataMode) {
    PtyDevice dev;
    openOn(dev);
    QSignalSpy statistics(&session, &Session::statisticsChanged);
    session.setTimeRx(30);
    dev.write("ab");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 1; }));
    session.setHexMode(true);
    dev.write("cd\n");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 2; }));
    EXPECT_EQ(shown, (QList<QByteArray>{"ab", "63 64 0A "}));
    EXPECT_EQ(session.statistics().rxPackets(), 2);
    EXPECT_GE(statistics.size(), 2);

    // Line feeds alone show nothing in ASCII mode and make no packet of their own.
    session.setHexMode(false);
    dev.write("\n");
    ASSERT_TRUE(waitFor([&] { return session.rxBytes() == 6; }));
    dev.write("ef");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 3; }));
    EXPECT_EQ(shown.last(), QByteArray("ef"));
    EXPECT_EQ(session.statistics().rxPackets(), 3);
}

// The window's thread may be busy for a while (painting, a dialog opening); packets are
// still cut and stamped by when their bytes came, not by when the thread got to them.
TEST_F(SessionTest, ABusyThreadNeitherMergesPacketsNorMovesTheirStamps) {
    PtyDevice dev;
    openOn(dev);
    session.setTimeRx(5);
    session.setTimeStamps(true);
    // The thread only sleeps here: it takes nothing until the loop runs below.
    for (const char* part : {"one", "two", "three"}) {
        const qint64 had = session.bytesAvailable();
        dev.write(part);
        ASSERT_TRUE(sleepUntil([&] { return session.bytesAvailable() > had; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 3; }));
    QList<int> stampsMs;
    static const QRegularExpression line(
        QStringLiteral("^ \\[ 12:34:(\\d\\d):(\\d\\d\\d) < \\] (\\w+)$"));
    QStringList texts;
    for (const QByteArray& shownLine : shown) {
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(shownLine));
        ASSERT_TRUE(m.hasMatch()) << shownLine.toStdString();
        stampsMs.append(m.captured(1).toInt() * 1000 + m.captured(2).toInt());
        texts.append(m.captured(3));
    }
    EXPECT_EQ(texts, (QStringList{"one", "two", "three"}));
    // At least 50 ms apart as written, whatever the host's scheduling adds.
    for (int i = 1; i < stampsMs.size(); ++i) {
        EXPECT_GE(stampsMs[i] - stampsMs[i - 1], 40) << i;
        EXPECT_LE(stampsMs[i] - stampsMs[i - 1], 150) << i;
    }
}

// A command sent while received bytes wait to be logged: they came before it and are
// logged, not purged with what is still in the driver.
TEST_F(SessionTest, BytesThatCameBeforeASendAreKept) {
    PtyDevice dev;
    openOn(dev);
    session.setTimeRx(0);
    dev.write("ready");
    ASSERT_TRUE(sleepUntil([&] { return session.bytesAvailable() == 5; }));
    EXPECT_EQ(session.send({.command = "AT"}), Session::SendResult::Sent);
    EXPECT_EQ(dev.read(2), QByteArray("AT"));
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 1; }));
    EXPECT_EQ(session.rxBytes(), 5);
    EXPECT_TRUE(shown.contains("ready")) << shown.join('|').toStdString();
}

// The device's last words before the line ended (a Disconnect, a device that went away,
// the end of the run) are logged and written to the log file there and then, stamped when
// the line ended, and before a loss is reported; no answer-driven send follows them.
TEST_F(SessionTest, ThePacketBeingGatheredIsLoggedWhenTheLineEnds) {
    enum class End { Close, Unplug, EndOfRun };
    for (const End end : {End::Close, End::Unplug, End::EndOfRun}) {
        SCOPED_TRACE(int(end));
        shown.clear();
        quiet.clear();
        PtyDevice dev(QStringLiteral("/tmp/ttPvEn%1").arg(QCoreApplication::applicationPid() % 10000));
        openOn(dev);
        session.setTimeRx(5000);
        ASSERT_EQ(session.startLogFile(logPath()), QString());
        QList<QByteArray> shownAtLoss;
        const QMetaObject::Connection onLoss = QObject::connect(
            &session, &Session::linkLost, [&] { shownAtLoss = shown; });
        const qint64 rxBefore = session.rxBytes();
        ASSERT_TRUE(dev.write("LAST WORDS\r\n"));
        if (end == End::Unplug) {
            // Read by the link but not yet taken by the session when the device goes.
            ASSERT_TRUE(sleepUntil([&] { return session.bytesAvailable() == 12; }));
            dev.unplug();
            ASSERT_TRUE(waitFor([&] { return !session.isOpen(); }));
            EXPECT_EQ(shownAtLoss, QList<QByteArray>{"LAST WORDS\r\n"});
        } else {
            ASSERT_TRUE(waitFor([&] { return session.rxBytes() == rxBefore + 12; }));
            EXPECT_TRUE(shown.isEmpty()) << "the packet is still open";
            if (end == End::Close)
                session.close();
            else
                session.logOpenPacket();
        }
        QObject::disconnect(onLoss);
        EXPECT_EQ(shown, QList<QByteArray>{"LAST WORDS\r\n"});
        EXPECT_EQ(quiet, QList<bool>{false});
        ASSERT_EQ(session.stopLogFile(), QString());
        EXPECT_EQ(fileBytes(logPath()), QByteArray("LAST WORDS\r\n\r\n"));
        // Nothing is left to come again after the next open.
        session.close();
        if (end == End::Unplug) {
            ASSERT_TRUE(dev.replug());
        }
        openOn(dev);
        waitFor([] { return false; }, 50);
        session.logOpenPacket();
        EXPECT_EQ(shown.size(), 1);
        session.close();
    }
}

TEST_F(SessionTest, UnpluggingIsReportedAndReplugOpensAgain) {
    PtyDevice dev(QStringLiteral("/tmp/ttPvSe%1").arg(QCoreApplication::applicationPid() % 10000));
    openOn(dev);
    QSignalSpy lost(&session, &Session::linkLost);
    // The device's last bytes are taken before its loss is reported.
    dev.write("bye");
    ASSERT_TRUE(sleepUntil([&] { return session.bytesAvailable() == 3; }));
    dev.unplug();
    ASSERT_TRUE(waitFor([&] { return !session.probe(); }));
    session.send({.command = "AT", .recordHistory = true});
    ASSERT_TRUE(waitFor([&] { return !lost.isEmpty(); }));
    EXPECT_EQ(session.rxBytes(), 3);
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(session.send({.command = "AT", .recordHistory = true}), Session::SendResult::NotOpen);
    EXPECT_FALSE(session.open(settingsFor(dev)));
    ASSERT_TRUE(dev.replug());
    openOn(dev);
    EXPECT_TRUE(session.probe());
    EXPECT_EQ(session.send({.command = "AT", .recordHistory = true}), Session::SendResult::Sent);
    EXPECT_EQ(dev.read(2), QByteArray("AT"));
}

// A sent NUL goes out as a byte and is shown as a received one is: a raw NUL in a line
// would end it for screen readers and the clipboard.
TEST_F(SessionTest, ASentNulIsShownAsAReceivedOne) {
    PtyDevice dev;
    openOn(dev);
    QList<QByteArray> others;
    QObject::connect(&session, &Session::lineLogged,
                     [&](const QByteArray&, const QByteArray& other) { others.append(other); });
    ASSERT_EQ(session.send({.command = "01 03 00 00 00 0A", .hexMode = true}),
              Session::SendResult::Sent);
    EXPECT_EQ(dev.read(6), QByteArray::fromHex("01030000000a"));
    ASSERT_EQ(session.send({.command = "AT", .tail = "$00$0D"}), Session::SendResult::Sent);
    EXPECT_EQ(dev.read(4), QByteArray("AT\0\r", 4));
    EXPECT_EQ(shown, (QList<QByteArray>{"01 03 00 00 00 0A", "AT<NULL>\r"}));
    EXPECT_EQ(others.value(0), QByteArray("\x01\x03<NULL><NULL><NULL>\n"));
}

TEST_F(SessionTest, TheFilterDecidesWhatIsShownWrittenAndWhatPauses) {
    struct Case {
        QByteArray filter;
        FilterMode mode;
        bool shown;
        bool pauses;
    } cases[] = {
        {"", FilterMode::StopOnMatch, true, false},   {"b", FilterMode::StopOnMatch, true, true},
        {"x", FilterMode::StopOnMatch, true, false},  {"", FilterMode::OnlyMatching, true, false},
        {"b", FilterMode::OnlyMatching, true, false}, {"x", FilterMode::OnlyMatching, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString() +
                     (c.mode == FilterMode::StopOnMatch ? " stop" : " only"));
        CmdHistory h;
        Session s(h);
        s.setFilter(c.filter);
        s.setFilterMode(c.mode);
        QSignalSpy logged(&s, &Session::lineLogged);
        QSignalSpy paused(&s, &Session::filterMatched);
        ASSERT_EQ(s.startLogFile(logPath()), QString());
        s.logLine("abc", "61 62 63 ");
        ASSERT_EQ(s.stopLogFile(), QString());
        EXPECT_EQ(logged.size(), c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(logged.at(0).at(1).toByteArray(), QByteArray("61 62 63 "));
        }
        EXPECT_EQ(paused.size(), c.pauses ? 1 : 0);
        EXPECT_EQ(fileBytes(logPath()), c.shown ? QByteArray("abc\r\n") : QByteArray());
    }
}

TEST_F(SessionTest, AFailedLogFileIsReportedOnceAndClosed) {
    EXPECT_FALSE(
        session.startLogFile(dir.filePath(QStringLiteral("no/such/dir/log.txt"))).isEmpty());
    EXPECT_FALSE(session.logFileOpen());

    // /dev/full takes the open and refuses every write.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    QSignalSpy failed(&session, &Session::logFileFailed);
    ASSERT_EQ(session.startLogFile(QStringLiteral("/dev/full")), QString());
    session.logLine("one", {});
    session.logLine("two", {});
    ASSERT_TRUE(waitFor([&] { return !failed.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(session.logFileOpen());
    EXPECT_EQ(shown, (QList<QByteArray>{"one", "two"}));
}

// In UTF-8 the command goes out as typed, its line shows what "$XX" escapes spelled as
// the code page can, and the history file keeps its own code page.
TEST_F(SessionTest, SendsInTheTrafficsCodePageAndRemembersInTheStoredOne) {
    PtyDevice dev;
    openOn(dev);
    session.setCharset(Charset::Utf8);
    const QByteArray command = QStringLiteral("Привет ✓").toUtf8();
    ASSERT_EQ(session.send({.command = command, .tail = "$E2$9C$0D", .recordHistory = true}),
              Session::SendResult::Sent);
    EXPECT_EQ(dev.read(int(command.size()) + 3), command + "\xE2\x9C\r");
    EXPECT_EQ(shown, QList<QByteArray>{command + "\xEF\xBF\xBD\xEF\xBF\xBD\r"});
    EXPECT_EQ(history.slot(1), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 ?"));
    EXPECT_EQ(session.byteCounters(), QStringLiteral("TX: %1 RX: 0").arg(command.size() + 3));
}

// A log file is in one code page from start to stop, whatever is chosen meanwhile; a
// byte that is no UTF-8 is one replacement character in it and the lines go on.
TEST_F(SessionTest, ALogFileKeepsTheCodePageItWasStartedIn) {
    PtyDevice dev;
    openOn(dev);
    session.setTimeRx(20);
    session.setCharset(Charset::Utf8);
    QSignalSpy changed(&session, &Session::charsetChanged);
    ASSERT_EQ(session.startLogFile(logPath()), QString());
    dev.write("\xFF\xE2\x9C\x93\r\n");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 1; }));
    session.setCharset(Charset::Windows1251);
    session.setCharset(Charset::Windows1251);
    EXPECT_EQ(changed.size(), 1);
    dev.write("\xCF\xF0\xE8\r\n");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 2; }));
    ASSERT_EQ(session.stopLogFile(), QString());
    EXPECT_EQ(shown, (QList<QByteArray>{"\xEF\xBF\xBD\xE2\x9C\x93\r\n", "\xCF\xF0\xE8\r\n"}));
    EXPECT_EQ(fileBytes(logPath()), QStringLiteral("\uFFFD✓\r\n\r\nПри\r\n\r\n").toUtf8());
}

// What reads the packets for numbers gets each one's own bytes, also where the code page
// joins a character split between two packets and where the filter keeps the packet out
// of the log, with the moment it closed on the session's clock.
TEST_F(SessionTest, ReportsEveryPacketsOwnBytesAndWhenItClosed) {
    PtyDevice dev;
    openOn(dev);
    session.setTimeRx(20);
    session.setCharset(Charset::Utf8);
    session.setFilterMode(FilterMode::OnlyMatching);
    session.setFilter("no such text");
    QList<QByteArray> packets;
    QList<qint64> closedAt;
    QObject::connect(&session, &Session::packetReceived, [&](const QByteArray& bytes, qint64 at) {
        packets.append(bytes);
        closedAt.append(at);
    });
    const qint64 before = session.clockMs();
    dev.write("1 \xD0");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 1; }));
    dev.write("\x96 2\xFF");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 2; }));
    EXPECT_EQ(packets, (QList<QByteArray>{"1 \xD0", "\x96 2\xFF"}));
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(closedAt.size(), 2);
    EXPECT_LE(before, closedAt[0]);
    EXPECT_LE(closedAt[0], closedAt[1]);
    EXPECT_LE(closedAt[1], session.clockMs());
}

// A port on a port server is one more link under the same session: it opens in the
// background, and its bytes take the same road in and out as a local port's.
TEST_F(SessionTest, ANetworkPortTakesTheSameRoadAsALocalOne) {
    if (PortServer::program().isEmpty())
        GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh installs it)";
    PtyDevice dev;
    PtyDevice rawDev;
    PortServer server(dev.slavePath(), rawDev.slavePath());
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    QSignalSpy opened(&session, &Session::linkOpened);
    LineSettings s;
    s.devicePath = server.rfc2217Address();
    s.baudRate = 57600;
    ASSERT_TRUE(session.open(s)) << session.linkError().text.toStdString();
    EXPECT_TRUE(session.isOpening());
    EXPECT_EQ(session.send({.command = "AT", .tail = "$0D"}), Session::SendResult::NotOpen);
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }, 10000))
        << session.linkError().text.toStdString();
    EXPECT_EQ(dev.baudRate(), 57600);

    session.setTimeRx(20);
    EXPECT_EQ(session.send({.command = "AT\xff", .tail = "$0D"}), Session::SendResult::Sent);
    EXPECT_EQ(dev.read(4), QByteArray("AT\xff\r"));
    dev.write("OK\r\n");
    ASSERT_TRUE(waitFor([&] { return quiet.size() == 1; }));
    EXPECT_EQ(shown.last(), QByteArray("OK\r\n"));
    EXPECT_EQ(session.byteCounters(), QStringLiteral("TX: 4 RX: 4"));

    // Back to a local port: the session changes its link and opens it at once.
    PtyDevice local;
    openOn(local);
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(session.send({.command = "X", .tail = ""}), Session::SendResult::Sent);
    EXPECT_EQ(local.read(1), QByteArray("X"));
}
