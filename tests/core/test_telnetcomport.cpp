/*
 * Tests the telnet codec for a remote serial port and the parser for network port addresses. A
 * TelnetComPort is started, which yields its opening offers, and is then fed raw bytes; each feed
 * returns a Result that splits them into plain data, a reply to send back and events for COM port
 * answers and option outcomes. State carries between feeds, so a command cut across reads is
 * finished by the next one. Static builders such as escape and setBaudRate encode outgoing data
 * and requests.
 */
#include "core/NetworkAddress.h"
#include "core/TelnetComPort.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Kind = TelnetComPort::Event::Kind;

// Each int is cast to char, so 255 becomes the byte 0xFF that IAC and the other codes below stand
// for.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// IAC opens every command; as the cases show, a doubled IAC inside data or a subnegotiation stands
// for one 0xFF byte.
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int COMPORT = 44;

// Feeds the stream cut into pieces of the given size and gathers what comes out, so that a
// command split between two reads must come out as if it arrived whole.
TelnetComPort::Result feedInPieces(TelnetComPort& codec, const QByteArray& stream, int piece) {
    TelnetComPort::Result all;
    for (qsizetype i = 0; i < stream.size(); i += piece) {
        // mid clips the last piece at the end of the stream; a piece of 1 splits every command
        // between two feeds.
        const auto r = codec.feed(stream.mid(i, piece));
        all.data += r.data;
        all.reply += r.reply;
        all.events += r.events;
    }
    return all;
}

} // namespace

// In COM port answers the byte after COMPORT is the answer code, then the value; a baud value is
// four bytes, high first, so 0, 3, 0xd0, 0x90 is 3·65536 + 0xd0·256 + 0x90 = 250000, and 0, 0,
// IAC, IAC, 0 unescapes to 0, 0, 0xFF, 0, which is 0xff00.
TEST(TelnetComPort, SeparatesDataFromCommandsHoweverTheStreamIsCut) {
    struct Case {
        const char* name;
        QByteArray stream;
        QByteArray data;
        QList<TelnetComPort::Event> events;
    } cases[] = {
        {"plain data with NUL", bytes({'a', 0, 'b'}), bytes({'a', 0, 'b'}), {}},
        {"doubled IAC is one 0xFF", bytes({1, IAC, IAC, IAC, IAC, 2}), bytes({1, 255, 255, 2}), {}},
        {"no-operation and go-ahead vanish",
         bytes({'x', IAC, 241, IAC, 249, 'y'}),
         bytes({'x', 'y'}),
         {}},
        {"baud answer between data",
         bytes({'a', IAC, SB, COMPORT, 101, 0, 3, 0xd0, 0x90, IAC, SE, 'b'}),
         bytes({'a', 'b'}),
         {{Kind::BaudRate, 250000}}},
        {"baud answer holding a doubled IAC",
         bytes({IAC, SB, COMPORT, 101, 0, 0, IAC, IAC, 0, IAC, SE}),
         {},
         {{Kind::BaudRate, 0xff00}}},
        {"settings answers",
         bytes({IAC, SB, COMPORT, 102, 8, IAC, SE, IAC, SB, COMPORT, 103, 1, IAC, SE,
                IAC, SB, COMPORT, 104, 2, IAC, SE, IAC, SB, COMPORT, 105, 9, IAC, SE}),
         {},
         {{Kind::DataSize, 8}, {Kind::Parity, 1}, {Kind::StopSize, 2}, {Kind::Control, 9}}},
        {"modem and line state",
         bytes({IAC, SB, COMPORT, 107, 0xb0, IAC, SE, IAC, SB, COMPORT, 106, 0x60, IAC, SE}),
         {},
         {{Kind::ModemState, 0xb0}, {Kind::LineState, 0x60}}},
        {"other option's subnegotiation ignored",
         bytes({IAC, SB, 24, 1, IAC, SE, 'z'}),
         bytes({'z'}),
         {}},
        {"malformed baud answer ignored", bytes({IAC, SB, COMPORT, 101, 1, IAC, SE}), {}, {}},
        {"command inside a broken subnegotiation still counts",
         bytes({IAC, SB, COMPORT, 102, IAC, DO, COMPORT, 'k'}),
         bytes({'k'}),
         {{Kind::ComPortAccepted}}},
    };
    for (const Case& c : cases) {
        // Pieces of 1, 2 and 3 cut commands at every place, while 1000 exceeds each stream and
        // feeds it whole, so all four must agree.
        for (int piece : {1, 2, 3, 1000}) {
            TelnetComPort codec;
            codec.start();
            const auto r = feedInPieces(codec, c.stream, piece);
            EXPECT_EQ(r.data, c.data) << c.name << ", pieces of " << piece;
            EXPECT_EQ(r.events, c.events) << c.name << ", pieces of " << piece;
        }
    }
}

// One codec takes the steps in order, and each depends on what earlier ones granted: binary is
// withdrawn after the first step agreed to it, so WONT 0 is answered with DONT 0, while go-ahead
// suppression, never agreed, is withdrawn without a reply.
TEST(TelnetComPort, NegotiatesTheOptionsItAskedForAndRefusesTheRest) {
    TelnetComPort codec;
    // start offers WILL and DO for binary (0) and go-ahead suppression (3) and WILL for COMPORT;
    // the steps' replies are judged against these offers.
    const QByteArray offer = codec.start();
    EXPECT_EQ(offer,
              bytes({IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 3, IAC, DO, 3, IAC, WILL, COMPORT}));

    struct Step {
        const char* name;
        QByteArray in;
        QByteArray reply;
        QList<TelnetComPort::Event> events;
    } steps[] = {
        // Answers to our own offers are acknowledgements: answering them again would loop.
        {"server agrees to binary both ways", bytes({IAC, DO, 0, IAC, WILL, 0}), {}, {}},
        {"server agrees to the COM port option",
         bytes({IAC, DO, COMPORT}),
         {},
         {{Kind::ComPortAccepted}}},
        {"a repeated agreement changes nothing", bytes({IAC, DO, COMPORT, IAC, WILL, 0}), {}, {}},
        {"server offers echo: refused", bytes({IAC, WILL, 1}), bytes({IAC, DONT, 1}), {}},
        {"server asks us to echo: refused", bytes({IAC, DO, 1}), bytes({IAC, WONT, 1}), {}},
        {"server asks for terminal type: refused",
         bytes({IAC, DO, 24}),
         bytes({IAC, WONT, 24}),
         {}},
        {"server withdraws go-ahead suppression it had not yet granted",
         bytes({IAC, WONT, 3}),
         {},
         {}},
        {"server withdraws binary it had granted",
         bytes({IAC, WONT, 0}),
         bytes({IAC, DONT, 0}),
         {}},
        {"a refusal of what is off already is not answered",
         bytes({IAC, DONT, 1, IAC, WONT, 1}),
         {},
         {}},
    };
    for (const Step& s : steps) {
        const auto r = codec.feed(s.in);
        EXPECT_EQ(r.reply, s.reply) << s.name;
        EXPECT_EQ(r.events, s.events) << s.name;
        EXPECT_TRUE(r.data.isEmpty()) << s.name;
    }
}

// The DONT answers the WILL COMPORT that start offered: it gives one ComPortRefused event and no
// reply.
TEST(TelnetComPort, ReportsARefusedComPortOption) {
    TelnetComPort codec;
    codec.start();
    const auto r = codec.feed(bytes({IAC, DONT, COMPORT}));
    EXPECT_EQ(r.events, QList<TelnetComPort::Event>{{Kind::ComPortRefused}});
    EXPECT_TRUE(r.reply.isEmpty());
}

// Outgoing data doubles each 0xFF; a request is IAC SB COMPORT, a code from 1 to 5, the value and
// IAC SE, and its answers seen above use the same code plus 100.
TEST(TelnetComPort, EncodesDataAndRequests) {
    EXPECT_EQ(TelnetComPort::escape(bytes({0, IAC, 1, IAC, IAC})),
              bytes({0, IAC, IAC, 1, IAC, IAC, IAC, IAC}));
    EXPECT_EQ(TelnetComPort::setBaudRate(250000),
              bytes({IAC, SB, COMPORT, 1, 0, 3, 0xd0, 0x90, IAC, SE}));
    // A value byte of 0xFF is doubled inside the request too.
    EXPECT_EQ(TelnetComPort::setBaudRate(0xff),
              bytes({IAC, SB, COMPORT, 1, 0, 0, 0, IAC, IAC, IAC, SE}));
    EXPECT_EQ(TelnetComPort::setDataSize(7), bytes({IAC, SB, COMPORT, 2, 7, IAC, SE}));
    EXPECT_EQ(TelnetComPort::setParity(1), bytes({IAC, SB, COMPORT, 3, 1, IAC, SE}));
    EXPECT_EQ(TelnetComPort::setStopSize(3), bytes({IAC, SB, COMPORT, 4, 3, IAC, SE}));
    EXPECT_EQ(TelnetComPort::setControl(TelnetComPort::kDtrOff),
              bytes({IAC, SB, COMPORT, 5, 9, IAC, SE}));
    EXPECT_EQ(TelnetComPort::setControl(TelnetComPort::kBreakOn),
              bytes({IAC, SB, COMPORT, 5, 5, IAC, SE}));
    EXPECT_EQ(TelnetComPort::setControl(TelnetComPort::kBreakOff),
              bytes({IAC, SB, COMPORT, 5, 6, IAC, SE}));
}

// The 100000 bytes after IAC SB COMPORT 107 give no ModemState event; once IAC SE closes the
// subnegotiation, the 'd' after it still comes out as data.
TEST(TelnetComPort, AnEndlessSubnegotiationIsDroppedNotKept) {
    TelnetComPort codec;
    codec.start();
    QByteArray stream = bytes({IAC, SB, COMPORT, 107});
    stream += QByteArray(100000, 'x');
    stream += bytes({IAC, SE, 'd'});
    const auto r = codec.feed(stream);
    EXPECT_TRUE(r.events.isEmpty());
    EXPECT_EQ(r.data, QByteArray("d"));
}

TEST(NetworkAddress, ParsesTheTwoSchemesAndNamesWhatIsWrong) {
    struct Case {
        QString text;
        bool network;
        bool ok;
        NetworkAddress::Kind kind;
        QString host;
        int port;
    } cases[] = {
        {"rfc2217://127.0.0.1:7000", true, true, NetworkAddress::Kind::Rfc2217, "127.0.0.1", 7000},
        {"tcp://localhost:4001", true, true, NetworkAddress::Kind::RawTcp, "localhost", 4001},
        {"RFC2217://box.lan:23", true, true, NetworkAddress::Kind::Rfc2217, "box.lan", 23},
        {"tcp://[::1]:5000", true, true, NetworkAddress::Kind::RawTcp, "::1", 5000},
        {"tcp://host", true, false, {}, {}, 0},
        {"tcp://host:0", true, false, {}, {}, 0},
        {"tcp://host:70000", true, false, {}, {}, 0},
        {"tcp://:4000", true, false, {}, {}, 0},
        {"rfc2217://host:4000/dev/ttyS0", true, false, {}, {}, 0},
        {"tcp://us er@host:4000", true, false, {}, {}, 0},
        {"ttyUSB0", false, false, {}, {}, 0},
        {"/dev/serial/by-id/usb-x", false, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNetworkAddress(c.text), c.network) << c.text.toStdString();
        const NetworkAddressCheck check = parseNetworkAddress(c.text);
        EXPECT_EQ(check.problem.isEmpty(), c.ok) << c.text.toStdString();
        // Kind, host and port are compared only for accepted text; these cases show a scheme
        // matched in any case and the brackets of [::1] dropped from the host.
        if (c.ok) {
            EXPECT_EQ(check.address.kind, c.kind) << c.text.toStdString();
            EXPECT_EQ(check.address.host, c.host) << c.text.toStdString();
            EXPECT_EQ(check.address.port, c.port) << c.text.toStdString();
        }
    }
}
