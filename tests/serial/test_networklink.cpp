// Ports on a port server: the real ser2net serving a pseudo-terminal on loopback, and
// small scripted servers for the ways a server can fail the negotiation.
#include "PortServer.h"
#include "PtyDevice.h"
#include "serial/NetworkLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sched.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

LineSettings settingsFor(const QString& address, int baud = 115200, int stopIndex = 0,
                         Parity parity = Parity::None, FlowControl flow = FlowControl::None) {
    LineSettings s;
    s.devicePath = address;
    s.baudRate = baud;
    s.stopBitsIndex = stopIndex;
    s.parity = parity;
    s.flow = flow;
    return s;
}

bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Opens and waits for the background open to end either way.
bool openAndWait(NetworkLink& link, const LineSettings& settings) {
    if (!link.open(settings))
        return false;
    waitFor([&] { return !link.isOpening(); }, 15000);
    return link.isOpen();
}

// The server turns a client away for a moment after the last one left (the device is
// still being freed), as AutoConn's next try would find; a reopen tries again meanwhile.
bool reopenAndWait(NetworkLink& link, const LineSettings& settings) {
    QElapsedTimer t;
    t.start();
    while (!openAndWait(link, settings) && t.elapsed() < 5000)
        waitFor([] { return false; }, 100);
    return link.isOpen();
}

QByteArray readAtLeast(NetworkLink& link, qsizetype n) {
    QByteArray got;
    waitFor([&] {
        got += link.read(65536);
        return got.size() >= n;
    });
    return got;
}

// Every byte value, with the Telnet command bytes in the runs a careless escaper breaks.
QByteArray everyByteValue() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    bytes += QByteArray::fromHex("ffff00fffaf0fffb2cff0d0a00ff");
    return bytes;
}

class WithSer2Net : public ::testing::Test {
protected:
    void SetUp() override {
        if (PortServer::program().isEmpty())
            GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(dev.isValid() && rawDev.isValid());
        server = std::make_unique<PortServer>(dev.slavePath(), rawDev.slavePath());
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    PtyDevice dev;    // behind the RFC 2217 port
    PtyDevice rawDev; // behind the raw TCP port
    std::unique_ptr<PortServer> server;
};

} // namespace

TEST_F(WithSer2Net, Rfc2217SetsTheLineTheDeviceSees) {
    NetworkLink link;
    ASSERT_TRUE(openAndWait(link, settingsFor(server->rfc2217Address(), 250000, 2)))
        << link.errorText().toStdString();
    EXPECT_EQ(dev.baudRate(), 250000); // a custom rate, exact
    EXPECT_EQ(dev.stopBits(), 2);
    ASSERT_TRUE(reopenAndWait(link, settingsFor(server->rfc2217Address(), 115200, 0)))
        << link.errorText().toStdString();
    EXPECT_EQ(dev.baudRate(), 115200);
    EXPECT_EQ(dev.stopBits(), 1);
    // "1,5" at 8 data bits is two stop bits, as on a local port; a server asked for one
    // and a half there would not confirm it.
    ASSERT_TRUE(reopenAndWait(link, settingsFor(server->rfc2217Address(), 115200, 1)))
        << link.errorText().toStdString();
    EXPECT_EQ(dev.stopBits(), 2);
    // The pseudo-terminal has no lines to drive: the server leaves DTR and RTS unanswered,
    // which says "not supported" and leaves the link open.
    QSignalSpy unsupported(&link, &DeviceLink::lineControlUnsupported);
    EXPECT_TRUE(waitFor([&] { return !link.lineControlsSupported(); }));
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(unsupported.count(), 1);
    EXPECT_TRUE(link.lineControlRefusal().contains(QLatin1String("does not confirm")))
        << link.lineControlRefusal().toStdString();
}

// Each parity and flow control reaches the device behind the server. Its pseudo-terminal
// drops PARENB as it would for a local open; the rest of the frame is where the kernel
// keeps it.
TEST_F(WithSer2Net, Rfc2217SetsTheParityAndFlowControlTheDeviceSees) {
    struct Case {
        Parity parity;
        FlowControl flow;
        unsigned cflag; // of PARODD, CMSPAR, CRTSCTS
        unsigned iflag; // of IXON, IXOFF
    };
    const Case cases[] = {
        {Parity::Odd, FlowControl::None, PARODD, 0},
        {Parity::Mark, FlowControl::RtsCts, PARODD | CMSPAR | CRTSCTS, 0},
        {Parity::Space, FlowControl::XonXoff, CMSPAR, IXON | IXOFF},
        {Parity::None, FlowControl::None, 0, 0},
    };
    NetworkLink link;
    for (const Case& c : cases) {
        const LineSettings s = settingsFor(server->rfc2217Address(), 115200, 0, c.parity, c.flow);
        SCOPED_TRACE(frameFormatText(s).toStdString());
        ASSERT_TRUE(reopenAndWait(link, s)) << link.errorText().toStdString();
        EXPECT_EQ(dev.controlFlags() & (PARODD | CMSPAR | CRTSCTS), c.cflag);
        EXPECT_EQ(dev.inputFlags() & (IXON | IXOFF), c.iflag);
        link.close();
    }
}

// ser2net reports the modem lines when the option is agreed (all off: it is told to
// ignore the lines a pseudo-terminal lacks), and takes a break without dropping the link.
TEST_F(WithSer2Net, Rfc2217ReportsTheModemLinesAndTakesABreak) {
    NetworkLink link;
    ASSERT_TRUE(openAndWait(link, settingsFor(server->rfc2217Address())))
        << link.errorText().toStdString();
    EXPECT_TRUE(waitFor([&] { return link.modemLines().has_value(); }));
    EXPECT_EQ(link.modemLines(), std::optional<quint8>(0));
    EXPECT_TRUE(link.sendBreak(50));
    waitFor([] { return false; }, 150); // the break ends by itself
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.write("after"), 5);
    EXPECT_EQ(dev.read(5, 5000), QByteArray("after"));
    link.close();
    EXPECT_EQ(link.modemLines(), std::nullopt);
    EXPECT_FALSE(link.sendBreak());
}

TEST_F(WithSer2Net, BothSchemesCarryEveryByteValueBothWays) {
    for (const auto& [address, device] :
         {std::pair<QString, PtyDevice*>{server->rfc2217Address(), &dev},
          {server->rawTcpAddress(), &rawDev}}) {
        SCOPED_TRACE(address.toStdString());
        NetworkLink link;
        ASSERT_TRUE(openAndWait(link, settingsFor(address))) << link.errorText().toStdString();
        const QByteArray bytes = everyByteValue();
        EXPECT_EQ(link.write(bytes), bytes.size());
        EXPECT_EQ(device->read(bytes.size(), 5000), bytes);
        ASSERT_TRUE(device->write(bytes));
        EXPECT_EQ(readAtLeast(link, bytes.size()), bytes);
        link.close();
        EXPECT_FALSE(link.isOpen());
    }
}

TEST_F(WithSer2Net, AStoppedServerIsALostLink) {
    NetworkLink link;
    ASSERT_TRUE(openAndWait(link, settingsFor(server->rfc2217Address())));
    QSignalSpy lost(&link, &DeviceLink::lost);
    server->stop();
    EXPECT_TRUE(waitFor([&] { return lost.count() == 1; }));
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.probe());
    EXPECT_TRUE(link.errorText().startsWith(server->rfc2217Address()));
    EXPECT_EQ(link.lastError().kind, LinkError::Kind::ClosedByServer);
    ASSERT_TRUE(server->start());
    EXPECT_TRUE(openAndWait(link, settingsFor(server->rfc2217Address())))
        << link.errorText().toStdString();
}

namespace {

// A server that answers a new connection with the given bytes and nothing else, and keeps
// what it was sent.
class ScriptedServer {
public:
    explicit ScriptedServer(QByteArray greeting) : m_greeting(std::move(greeting)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    received += s->readAll();
                    if (!m_greeting.isEmpty())
                        s->write(std::exchange(m_greeting, QByteArray()));
                });
            }
        });
    }
    QString address() const {
        return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_server.serverPort());
    }
    QByteArray received;

private:
    QTcpServer m_server;
    QByteArray m_greeting;
};

} // namespace

TEST(NetworkLink, EachFailedOpenNamesTheAddressAndTheReason) {
    const QString refused = QStringLiteral("rfc2217://127.0.0.1:%1").arg(closedLoopbackPort());
    ScriptedServer silent{QByteArray()};
    ScriptedServer refusing{QByteArray::fromHex("fffe2c")}; // DONT COM-PORT-OPTION
    // Agrees to the option, then sets another speed than was asked for.
    ScriptedServer otherSpeed{QByteArray::fromHex("fffd2c"
                                                  "fffa2c6500002580fff0")};
    // Agrees, and confirms the speed, the data bits, the parity and the flow control, but
    // not the stop bits.
    ScriptedServer noStopSize{QByteArray::fromHex("fffd2c"
                                                  "fffa2c650001c200fff0"
                                                  "fffa2c6608fff0"
                                                  "fffa2c6701fff0"
                                                  "fffa2c6901fff0")};
    // Agrees, confirms the speed and the data bits, and answers even parity with none.
    ScriptedServer noParity{QByteArray::fromHex("fffd2c"
                                                "fffa2c650001c200fff0"
                                                "fffa2c6608fff0"
                                                "fffa2c6701fff0")};
    // Confirms all but RTS/CTS, which it answers with no flow control.
    ScriptedServer noFlow{QByteArray::fromHex("fffd2c"
                                              "fffa2c650001c200fff0"
                                              "fffa2c6608fff0"
                                              "fffa2c6701fff0"
                                              "fffa2c6801fff0"
                                              "fffa2c6901fff0")};
    using Kind = LinkError::Kind;
    struct Case {
        QString address;
        bool failsAtOnce;
        const char* reason;
        Kind kind;
        Parity parity = Parity::None;
        FlowControl flow = FlowControl::None;
    } cases[] = {
        {"rfc2217://127.0.0.1", true, "no port number", Kind::Other},
        {"tcp://:4000", true, "no host", Kind::Other},
        {refused, false, "refused", Kind::Refused},
        {silent.address(), false, "does not answer the RFC 2217 negotiation", Kind::TimedOut},
        {refusing.address(), false, "refuses the COM port option", Kind::Other},
        {otherSpeed.address(), false, "does not confirm 115200 baud (it answered 9600)",
         Kind::Other},
        {noStopSize.address(), false, "did not confirm the stop bits (1) within 3 s",
         Kind::TimedOut},
        {noParity.address(), false, "does not confirm even parity (it answered none)", Kind::Other,
         Parity::Even},
        {noFlow.address(), false, "does not confirm RTS/CTS flow control (it answered none)",
         Kind::Other, Parity::None, FlowControl::RtsCts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        NetworkLink link;
        QSignalSpy failed(&link, &DeviceLink::openFailed);
        const bool started = link.open(settingsFor(c.address, 115200, 0, c.parity, c.flow));
        EXPECT_EQ(started, !c.failsAtOnce);
        if (started) {
            EXPECT_TRUE(link.isOpening());
            EXPECT_TRUE(waitFor([&] { return failed.count() == 1; }));
        }
        EXPECT_FALSE(link.isOpen());
        EXPECT_FALSE(link.isOpening());
        EXPECT_TRUE(link.errorText().startsWith(c.address + QStringLiteral(": ")))
            << link.errorText().toStdString();
        EXPECT_TRUE(link.errorText().contains(QLatin1String(c.reason), Qt::CaseInsensitive))
            << link.errorText().toStdString();
        EXPECT_EQ(link.lastError().kind, c.kind);
    }
}

namespace {

// Accepts connections and keeps them, reading nothing: the system acknowledges what arrives
// until the window closes, as for a server whose device is slower than the sender.
class HoldingServer {
public:
    HoldingServer() {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                s->setReadBufferSize(1);
        });
    }
    bool listen(const QHostAddress& host) { return m_server.listen(host, 0); }
    QString address() const {
        return QStringLiteral("tcp://%1:%2")
            .arg(m_server.serverAddress().toString())
            .arg(m_server.serverPort());
    }

private:
    QTcpServer m_server;
};

} // namespace

// A server that answers but takes nothing is not a silent one: neither an idle link nor one
// whose send is held up drops, for longer than finding a silent server takes.
// The frame goes to the server as SET-PARITY and SET-CONTROL, the open waits for both to be
// confirmed, and the server's line-state notices are counted by kind.
TEST(NetworkLink, AsksForTheFrameAndCountsTheLineErrorsTheServerReports) {
    ScriptedServer server{QByteArray::fromHex("fffd2c"
                                              "fffa2c650001c200fff0"
                                              "fffa2c6607fff0"    // 7 data bits
                                              "fffa2c6704fff0"    // mark
                                              "fffa2c6802fff0"    // two stop bits
                                              "fffa2c6902fff0"    // XON/XOFF
                                              "fffa2c6a0cfff0"    // parity and framing error
                                              "fffa2c6a12fff0")}; // overrun and break
    NetworkLink link;
    LineSettings s = settingsFor(server.address(), 115200, 2, Parity::Mark, FlowControl::XonXoff);
    s.dataBits = 7;
    ASSERT_TRUE(openAndWait(link, s)) << link.errorText().toStdString();
    EXPECT_TRUE(server.received.contains(QByteArray::fromHex("fffa2c0304fff0"))); // SET-PARITY 4
    EXPECT_TRUE(server.received.contains(QByteArray::fromHex("fffa2c0502fff0"))); // SET-CONTROL 2
    // SET-LINESTATE-MASK: overrun, parity, framing and break.
    EXPECT_TRUE(
        waitFor([&] { return server.received.contains(QByteArray::fromHex("fffa2c0a1efff0")); }));
    EXPECT_EQ(link.lineErrors(), (LineErrorCounts{1, 1, 1, 1}));
    EXPECT_TRUE(link.lineErrorRefusal().isEmpty());
}

TEST(NetworkLink, AServerThatAnswersKeepsTheLinkIdleOrWithItsSendHeldUp) {
    HoldingServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    NetworkLink idle;
    NetworkLink held;
    ASSERT_TRUE(openAndWait(idle, settingsFor(server.address())));
    ASSERT_TRUE(openAndWait(held, settingsFor(server.address())));
    QSignalSpy idleLost(&idle, &DeviceLink::lost);
    QSignalSpy heldLost(&held, &DeviceLink::lost);
    const QByteArray bytes(16 << 20, 'x'); // more than the buffers on both sides
    EXPECT_EQ(held.write(bytes), bytes.size());
    waitFor([] { return false; }, NetworkLink::kNoReplyMs + 3 * NetworkLink::kAnswerCheckMs);
    EXPECT_EQ(idleLost.count(), 0) << idle.errorText().toStdString();
    EXPECT_EQ(heldLost.count(), 0) << held.errorText().toStdString();
    EXPECT_GT(held.bytesToWrite(), 0); // the window stayed closed all along
}

namespace {

// A host beyond the test's network namespace, in one of its own, joined by a virtual cable.
// Taking its address away silences it as a power cut does: what is sent goes out and
// nothing comes back, not even a reset.
class FarHost {
public:
    FarHost() {
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (m_home < 0 || ::unshare(CLONE_NEWNET) != 0)
            return;
        m_far = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        // Each host its own names: the system frees the last one's cable in the background.
        static int hosts = 0;
        m_index = ++hosts;
        const QString home = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(m_home);
        bool ok =
            m_far >= 0 &&
            ip({"link", "add", far(), "type", "veth", "peer", "name", near(), "netns", home}) &&
            ip({"addr", "add", host(2) + "/24", "dev", far()}) &&
            ip({"link", "set", far(), "up"}) && m_server.listen(QHostAddress(host(2)));
        if (::setns(m_home, CLONE_NEWNET) != 0)
            std::abort(); // the rest of the run would see the wrong network
        m_valid = ok && ip({"addr", "add", host(1) + "/24", "dev", near()}) &&
                  ip({"link", "set", near(), "up"});
    }
    ~FarHost() {
        for (const int fd : {m_home, m_far})
            if (fd >= 0)
                ::close(fd);
    }
    bool isValid() const { return m_valid; }
    QString address() const { return m_server.address(); }
    bool silence() {
        if (::setns(m_far, CLONE_NEWNET) != 0)
            return false;
        const bool ok = ip({"addr", "flush", "dev", far()});
        if (::setns(m_home, CLONE_NEWNET) != 0)
            std::abort();
        return ok;
    }

private:
    QString far() const { return QStringLiteral("far%1").arg(m_index); }
    QString near() const { return QStringLiteral("near%1").arg(m_index); }
    QString host(int n) const { return QStringLiteral("10.77.%1.%2").arg(m_index).arg(n); }
    static bool ip(const QStringList& args) {
        return QProcess::execute(QStringLiteral("ip"), args) == 0;
    }
    int m_index = 0;
    int m_home = -1;
    int m_far = -1;
    bool m_valid = false;
    HoldingServer m_server;
};

} // namespace

// A server that loses its power or network sends no close and no reset. The link finds it
// out by the silence within seconds: idle, with a send unanswered, and with a send held up
// by a window that will not open again. A send meanwhile does not wait for the server.
TEST(NetworkLink, AServerThatFallsSilentIsALostLinkWithinSeconds) {
    if (qEnvironmentVariable("PARVELO_PRIVATE_NETNS") != QLatin1String("1"))
        GTEST_SKIP() << "builds a network and cuts it: runs only in a network namespace of its "
                        "own, as ctest's serial_tests_silent_server runs it (under unshare -rn)";
    for (const qsizetype sent : {qsizetype(0), qsizetype(3), qsizetype(16 << 20)}) {
        SCOPED_TRACE(sent);
        FarHost far;
        ASSERT_TRUE(far.isValid());
        NetworkLink link;
        ASSERT_TRUE(openAndWait(link, settingsFor(far.address())))
            << link.errorText().toStdString();
        QSignalSpy lost(&link, &DeviceLink::lost);
        if (sent > 3) { // the window closes on the bytes before the server goes
            EXPECT_EQ(link.write(QByteArray(sent, 'x')), sent);
            waitFor([] { return false; }, 500);
        }
        ASSERT_TRUE(far.silence());
        if (sent == 3) {
            EXPECT_EQ(link.write("AT\r"), 3);
        }
        EXPECT_TRUE(waitFor([&] { return lost.count() == 1; }, 10000));
        EXPECT_FALSE(link.probe());
        EXPECT_TRUE(link.errorText().contains(QLatin1String("the server stopped answering")))
            << link.errorText().toStdString();
        EXPECT_EQ(link.lastError().kind, LinkError::Kind::TimedOut);
    }
}
