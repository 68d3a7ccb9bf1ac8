// Telling adapters apart: which present port is the adapter that went away, and what the
// system tells about a port (its stable name, where it is plugged in).
#include "PtyDevice.h"

#include "serial/PortIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds an adapter with a serial number (possibly empty), USB vendor and product ids and a USB
// socket. Its systemLocation is "/dev/" plus the name, so openText() gives back the bare name.
PortIdentity usb(const char* name, const char* serial, quint16 vid, quint16 pid,
                 const char* location) {
    PortIdentity p;
    p.portName = QString::fromLatin1(name);
    p.systemLocation = QStringLiteral("/dev/") + p.portName;
    p.serialNumber = QString::fromLatin1(serial);
    p.hasUsbIds = true;
    p.vendorId = vid;
    p.productId = pid;
    p.usbLocation = QString::fromLatin1(location);
    return p;
}

// A port with only a name and a location: no serial number, USB ids or socket, so there is nothing
// to follow it by.
PortIdentity plain(const char* name) {
    PortIdentity p;
    p.portName = QString::fromLatin1(name);
    p.systemLocation = QStringLiteral("/dev/") + p.portName;
    return p;
}

// One row of the pick table. An empty found means no port was picked. An empty reason matches any
// reason, because every string contains "".
struct PickCase {
    const char* what;
    PortIdentity lost;
    QList<PortIdentity> present;
    PortPick::Outcome outcome;
    const char* found;  // the port name picked
    const char* reason; // a part of the reason given
};

// Both constants use the name ttyUSB0, so the name alone cannot tell which adapter was lost.
const PortIdentity kFtdi = usb("ttyUSB0", "A10K3", 0x0403, 0x6001, "1-1.2:1.0");
// With an empty serial number, matching falls back to vendor, product and socket, as the third and
// fourth cases expect.
const PortIdentity kCh340 = usb("ttyUSB0", "", 0x1a86, 0x7523, "1-1.3:1.0");

} // namespace

TEST(PortIdentity, PicksThePortToReopen) {
    const PickCase cases[] = {
        {"same serial number under a new name and socket",
         kFtdi,
         {plain("ttyS0"), usb("ttyUSB1", "A10K3", 0x0403, 0x6001, "1-1.4:1.0")},
         PortPick::Outcome::Found,
         "ttyUSB1",
         ""},
        {"same serial number from another maker is another adapter",
         kFtdi,
         {usb("ttyUSB1", "A10K3", 0x10c4, 0xea60, "1-1.2:1.0")},
         PortPick::Outcome::None,
         "",
         "no port with serial number A10K3"},
        {"no serial number: vendor, product and socket",
         kCh340,
         {usb("ttyUSB1", "", 0x1a86, 0x7523, "1-1.4:1.0"),
          usb("ttyUSB2", "", 0x1a86, 0x7523, "1-1.3:1.0")},
         PortPick::Outcome::Found,
         "ttyUSB2",
         ""},
        {"no serial number, same socket, other product",
         kCh340,
         {usb("ttyUSB1", "", 0x0403, 0x6001, "1-1.3:1.0")},
         PortPick::Outcome::None,
         "",
         "no port with USB 1a86:7523 at 1-1.3:1.0"},
        {"two present adapters share the serial number",
         kFtdi,
         {usb("ttyUSB1", "A10K3", 0x0403, 0x6001, "1-1.4:1.0"),
          usb("ttyUSB2", "A10K3", 0x0403, 0x6001, "1-1.5:1.0")},
         PortPick::Outcome::Ambiguous,
         "",
         "ttyUSB1, ttyUSB2 share serial number A10K3"},
        {"nothing matches",
         kFtdi,
         {plain("ttyS0"), kCh340},
         PortPick::Outcome::None,
         "",
         "no port with serial number A10K3"},
        {"a port without identity is not followed",
         plain("ttyS1"),
         {plain("ttyS1")},
         PortPick::Outcome::None,
         "",
         "ttyS1 has no serial number or USB location"},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Given the lost identity and the ports present now, pickPort returns the outcome, the
        // port picked and a reason text.
        const PortPick pick = pickPort(c.lost, c.present);
        EXPECT_EQ(pick.outcome, c.outcome);
        EXPECT_EQ(pick.port.portName, QString::fromLatin1(c.found));
        // Only a part of the reason is checked, so rewording around it does not break the test.
        // The full reason is printed on failure.
        EXPECT_TRUE(pick.reason.contains(QString::fromLatin1(c.reason)))
            << pick.reason.toStdString();
    }
}

TEST(PortIdentity, DescribesWhatThePortIs) {
    PortIdentity p = kFtdi;
    p.manufacturer = QStringLiteral("FTDI");
    p.product = QStringLiteral("FT232R USB UART");
    p.byIdPath = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3-if00-port0");
    EXPECT_EQ(p.description(),
              QStringLiteral("FTDI, FT232R USB UART, serial A10K3, USB 0403:6001, at 1-1.2:1.0, "
                             "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3-if00-port0"));
    EXPECT_EQ(p.openText(), QStringLiteral("ttyUSB0"));
    // Having a name and a location is not enough: with no identity fields, the description is
    // empty.
    EXPECT_EQ(plain("ttyS0").description(), QString());
    PortIdentity elsewhere = plain("x");
    elsewhere.systemLocation = QStringLiteral("/tmp/ttyX");
    // A location outside /dev is given whole rather than as the port name.
    EXPECT_EQ(elsewhere.openText(), QStringLiteral("/tmp/ttyX"));
}

// The system's side, laid out in a directory: a by-id link to a real pseudo-terminal and a
// class/tty entry leading into a USB interface's directory, as the kernel has them.
TEST(PortIdentity, ReadsTheStableNameAndTheUsbLocation) {
    PtyDevice dev;
    ASSERT_TRUE(dev.isValid());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("by-id")));
    const QString stable = root.filePath(QStringLiteral("by-id/usb-Maker_Cable_X1-if00-port0"));
    // The stable name is a link to the pseudo-terminal's own path, so forPath has to find a link
    // in byIdDir that leads to the path it is given.
    ASSERT_TRUE(QFile::link(dev.slavePath(), stable));
    // The last part of the slave path, e.g. "3" from "/dev/pts/3", is the name the class/tty entry
    // has.
    const QString ptyName = dev.slavePath().section(QLatin1Char('/'), -1);
    // The tty sits below the USB interface directory 1-1.2:1.0, which is the location expected
    // back.
    const QString device =
        QStringLiteral("devices/pci0000:00/usb1/1-1/1-1.2/1-1.2:1.0/ttyUSB0/tty/") + ptyName;
    ASSERT_TRUE(dir.mkpath(device));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("class/tty")));
    // class/tty entries are links into the devices tree, which is how the USB interface is
    // reached.
    ASSERT_TRUE(QFile::link(root.filePath(device), root.filePath("class/tty/" + ptyName)));

    // Sources point the lookups at the temporary tree instead of the system's directories.
    PortIdentity::Sources sources;
    sources.byIdDir = root.filePath(QStringLiteral("by-id"));
    sources.sysClassTty = root.filePath(QStringLiteral("class/tty"));
    const PortIdentity id = PortIdentity::forPath(dev.slavePath(), sources);
    EXPECT_EQ(id.byIdPath, stable);
    EXPECT_EQ(id.usbLocation, QStringLiteral("1-1.2:1.0"));
    // Without a maker, serial number or USB ids, only the socket and the stable name are
    // described.
    EXPECT_EQ(id.description(), QStringLiteral("at 1-1.2:1.0, ") + stable);

    // Another device: neither the link nor the location is its.
    PtyDevice other;
    const PortIdentity none = PortIdentity::forPath(other.slavePath(), sources);
    EXPECT_TRUE(none.byIdPath.isEmpty());
    EXPECT_TRUE(none.usbLocation.isEmpty());
    // With neither a stable name nor a USB location found, there is nothing to recognise the port
    // by.
    EXPECT_FALSE(none.recognisable());
}
