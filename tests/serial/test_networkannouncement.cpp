// What a port announced on the network offers: the address the port box takes, after the
// protocol stack its server announces, and the adapter it can be followed by.
#include "serial/NetworkAnnouncement.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

NetworkAnnouncement announced(QList<QByteArray> txt, const char* address = "192.0.2.7") {
    NetworkAnnouncement a;
    a.name = QStringLiteral("bench-a");
    a.host = QStringLiteral("lab-pi.local");
    a.address = QString::fromLatin1(address);
    a.port = 3001;
    a.txt = std::move(txt);
    return a;
}

} // namespace

TEST(NetworkAnnouncement, TheAddressFollowsTheAnnouncedStack) {
    struct Case {
        const char* stack;
        const char* address;
        const char* expected; // empty: not offered
    };
    const Case cases[] = {
        {"gensiostack=telnet(rfc2217),tcp", "192.0.2.7", "rfc2217://192.0.2.7:3001"},
        {"GensioStack=Telnet(rfc2217),TCP", "192.0.2.7", "rfc2217://192.0.2.7:3001"},
        {"gensiostack=telnet(winsize,rfc2217),tcp", "192.0.2.7", "rfc2217://192.0.2.7:3001"},
        {"gensiostack=tcp", "192.0.2.7", "tcp://192.0.2.7:3001"},
        {"gensiostack=tcp", "2001:db8::7", "tcp://[2001:db8::7]:3001"},
        // A Telnet server without the serial-port option would refuse the line settings;
        // the other transports are not spoken here.
        {"gensiostack=telnet,tcp", "192.0.2.7", ""},
        {"gensiostack=telnet(rfc2217),ssl,tcp", "192.0.2.7", ""},
        {"gensiostack=udp", "192.0.2.7", ""},
        {"provider=ser2net", "192.0.2.7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack);
        const std::optional<PortIdentity> port =
            NetworkAnnouncements::port(announced({"provider=ser2net", c.stack}, c.address));
        if (*c.expected == 0) {
            EXPECT_FALSE(port.has_value());
        } else {
            ASSERT_TRUE(port.has_value());
            EXPECT_EQ(port->openText(), QString::fromLatin1(c.expected));
        }
    }
}

TEST(NetworkAnnouncement, TheAdapterAttributesMakeAnIdentityToFollow) {
    const std::optional<PortIdentity> port = NetworkAnnouncements::port(
        announced({"provider=ser2net", "gensiostack=telnet(rfc2217),tcp", "devicetype=serialusb",
                   "idVendor=0403", "idProduct=6011", "serial=FT4X9", "manufacturer=FTDI",
                   "product=Quad RS232-HS", "bInterfaceNumber=02", "interface=Quad RS232-HS"}));
    ASSERT_TRUE(port.has_value());
    EXPECT_EQ(port->description(), QStringLiteral("bench-a on lab-pi.local, FTDI, Quad RS232-HS, "
                                                  "serial FT4X9, USB 0403:6011, interface 02"));
    EXPECT_TRUE(port->recognisable());

    // The same adapter moved to another host and port is the one picked; another port of
    // the same four-port adapter, or an adapter of another maker, is not.
    NetworkAnnouncement elsewhere =
        announced({"gensiostack=telnet(rfc2217),tcp", "idVendor=0403", "idProduct=6011",
                   "serial=FT4X9", "bInterfaceNumber=02"},
                  "192.0.2.9");
    elsewhere.name = QStringLiteral("bench-b");
    NetworkAnnouncement sibling = elsewhere;
    sibling.name = QStringLiteral("bench-c");
    sibling.port = 3002;
    sibling.txt.last() = "bInterfaceNumber=03";
    NetworkAnnouncement otherMaker = elsewhere;
    otherMaker.name = QStringLiteral("bench-d");
    otherMaker.port = 3003;
    otherMaker.txt[1] = "idVendor=10c4";
    const QList<PortIdentity> present = {*NetworkAnnouncements::port(sibling),
                                         *NetworkAnnouncements::port(otherMaker),
                                         *NetworkAnnouncements::port(elsewhere)};
    const PortPick pick = pickPort(*port, present);
    ASSERT_EQ(pick.outcome, PortPick::Outcome::Found) << pick.reason.toStdString();
    EXPECT_EQ(pick.port.openText(), QStringLiteral("rfc2217://192.0.2.9:3001"));

    // Twins are never guessed between.
    NetworkAnnouncement twin = elsewhere;
    twin.name = QStringLiteral("bench-e");
    twin.port = 3004;
    const PortPick twins = pickPort(
        *port, {*NetworkAnnouncements::port(elsewhere), *NetworkAnnouncements::port(twin)});
    EXPECT_EQ(twins.outcome, PortPick::Outcome::Ambiguous);
    EXPECT_TRUE(twins.reason.contains(QStringLiteral("bench-b, bench-e")))
        << twins.reason.toStdString();
}

TEST(NetworkAnnouncement, WithoutASerialNumberThePortIsKeptByAddressOnly) {
    const std::optional<PortIdentity> port = NetworkAnnouncements::port(
        announced({"gensiostack=tcp", "devicetype=serial", "idVendor=zz", "idProduct=6001"}));
    ASSERT_TRUE(port.has_value());
    EXPECT_FALSE(port->hasUsbIds);
    EXPECT_FALSE(port->recognisable());
    EXPECT_EQ(port->description(), QStringLiteral("bench-a on lab-pi.local"));
}
