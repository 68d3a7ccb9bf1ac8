#pragma once

#include <QList>
#include <QString>

class QSerialPortInfo;

// What a port is, beyond the name the kernel gave it this time: the USB adapter's
// descriptors, where it is plugged in and its stable name under /dev/serial/by-id.
// A plain value, so that the choice of the port to reopen can be tested without USB.
struct PortIdentity {
    QString portName;       // ttyUSB0
    QString systemLocation; // /dev/ttyUSB0
    QString manufacturer;
    QString product;
    QString serialNumber;
    bool hasUsbIds = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString usbLocation; // bus-port path and interface, such as 1-1.2:1.0
    QString byIdPath;    // /dev/serial/by-id/usb-…, empty when udev made none
    // A port on the network: the announcement it was found by ("bench-a on lab-pi.local")
    // and which port of a multi-port adapter serves it; systemLocation holds its address.
    QString announcement;
    QString usbInterface;

    // Where the system looks: /dev/serial/by-id for the stable names, /sys/class/tty for
    // the USB location. Tests point them at a directory of their own.
    struct Sources {
        QString byIdDir = QStringLiteral("/dev/serial/by-id");
        QString sysClassTty = QStringLiteral("/sys/class/tty");
    };
    static PortIdentity fromInfo(const QSerialPortInfo& info, const Sources& sources);
    static PortIdentity fromInfo(const QSerialPortInfo& info);
    // A port the system does not list (a typed path, a pseudo-terminal): what its path
    // leads to, its stable name and USB location where the system has them.
    static PortIdentity forPath(const QString& path, const Sources& sources);

    // The text that opens this port from the port box: the bare name under /dev, else
    // the path.
    QString openText() const;
    // One line for people: manufacturer, product, serial number, USB ids, stable name.
    QString description() const;
    // Whether the port can be recognised under another name: a serial number, or USB ids
    // together with the place it is plugged in.
    bool recognisable() const;
    // How it is recognised, for messages: "serial number A1B2" or "USB 0403:6001 at 1-1.2".
    QString keyText() const;
    // The same adapter by serial number; else by vendor, product and USB location.
    bool sameAdapter(const PortIdentity& other) const;
};

// The port to reopen after the one the user connected to went away.
struct PortPick {
    enum class Outcome { Found, None, Ambiguous };
    Outcome outcome = Outcome::None;
    PortIdentity port; // the one found
    QString reason;    // why none or which ones share the identity
};

// Looks for the lost adapter among the present ports. Two or more that match are never
// guessed between: the pick is ambiguous and names them.
PortPick pickPort(const PortIdentity& lost, const QList<PortIdentity>& present);
