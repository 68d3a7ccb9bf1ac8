/*
 * Builds PortIdentity values, either from the system's port listing or from a bare path, and picks
 * the port that a lost one has become. Both constructors resolve the port against the two Sources
 * directories: sysfs gives the USB interface path, and the by-id directory gives the stable link.
 * pickPort first asks recognisable, then collects every present port that sameAdapter accepts, and
 * reports Found only for exactly one match.
 */
#include "PortIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace {

// The kernel's USB interface directory (bus-ports:config.interface) names the socket the
// adapter is plugged into and, for adapters with several ports, which of them.
QString usbLocationOf(const QString& portName, const QString& sysClassTty) {
    if (portName.isEmpty() || sysClassTty.isEmpty())
        return {};
    // Follows the sysfs symlink to the real device path. A name with no entry resolves to empty,
    // so nothing matches and the result is empty.
    const QString device = QFileInfo(sysClassTty + QLatin1Char('/') + portName).canonicalFilePath();
    // Matches a component such as "1-1.2:1.0": the bus, a dash, the dotted port path, a colon,
    // then configuration.interface.
    static const QRegularExpression interface(QStringLiteral("^\\d+-[\\d.]+:\\d+\\.\\d+$"));
    const QStringList parts = device.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Walks from the end, so the interface nearest the tty wins. In
    // …/1-1/1-1.2/1-1.2:1.0/ttyUSB0/tty/ttyUSB0 the result is 1-1.2:1.0.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (interface.match(*it).hasMatch())
            return *it;
    return {};
}

QString byIdPathOf(const QString& systemLocation, const QString& byIdDir) {
    // Links and port are compared as canonical paths, so any name leading to the same device node
    // matches. An unresolvable location gives empty, and no search is made.
    const QString target = QFileInfo(systemLocation).canonicalFilePath();
    if (target.isEmpty() || byIdDir.isEmpty())
        return {};
    const QDir dir(byIdDir);
    // QDir::System lists links whose targets are device files. Sorting by name makes the first
    // matching link, alphabetically, the one returned.
    const QFileInfoList links = dir.entryInfoList(QDir::System | QDir::Files, QDir::Name);
    for (const QFileInfo& link : links)
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.absoluteFilePath();
    return {};
}

QString hex4(quint16 v) {
    // Four lower-case hex digits, zero-padded: 0x403 gives "0403".
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
}

} // namespace

PortIdentity PortIdentity::fromInfo(const QSerialPortInfo& info, const Sources& sources) {
    PortIdentity id;
    id.portName = info.portName();
    id.systemLocation = info.systemLocation();
    id.manufacturer = info.manufacturer().trimmed();
    id.product = info.description().trimmed();
    id.serialNumber = info.serialNumber().trimmed();
    // The ids are kept only when both are known; otherwise they stay 0.
    id.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
    if (id.hasUsbIds) {
        id.vendorId = info.vendorIdentifier();
        id.productId = info.productIdentifier();
    }
    id.usbLocation = usbLocationOf(id.portName, sources.sysClassTty);
    id.byIdPath = byIdPathOf(id.systemLocation, sources.byIdDir);
    return id;
}

PortIdentity PortIdentity::forPath(const QString& path, const Sources& sources) {
    PortIdentity id;
    id.systemLocation = path;
    const QString target = QFileInfo(path).canonicalFilePath();
    // Named after the resolved target, so a by-id link still yields ttyUSB0. A path that does not
    // resolve keeps its own file name.
    id.portName = QFileInfo(target.isEmpty() ? path : target).fileName();
    id.usbLocation = usbLocationOf(id.portName, sources.sysClassTty);
    id.byIdPath = byIdPathOf(path, sources.byIdDir);
    return id;
}

PortIdentity PortIdentity::fromInfo(const QSerialPortInfo& info) {
    return fromInfo(info, Sources());
}

QString PortIdentity::openText() const {
    // "/dev/ttyUSB0" with portName "ttyUSB0" gives "ttyUSB0"; any other location is returned
    // whole.
    if (systemLocation == QStringLiteral("/dev/") + portName)
        return portName;
    return systemLocation.isEmpty() ? portName : systemLocation;
}

QString PortIdentity::description() const {
    QStringList parts;
    if (!announcement.isEmpty())
        parts << announcement;
    if (!manufacturer.isEmpty())
        parts << manufacturer;
    if (!product.isEmpty() && product != manufacturer)
        parts << product;
    if (!serialNumber.isEmpty())
        parts << QStringLiteral("serial %1").arg(serialNumber);
    if (hasUsbIds)
        parts << QStringLiteral("USB %1:%2").arg(hex4(vendorId), hex4(productId));
    if (!usbInterface.isEmpty())
        parts << QStringLiteral("interface %1").arg(usbInterface);
    if (!usbLocation.isEmpty())
        parts << QStringLiteral("at %1").arg(usbLocation);
    if (!byIdPath.isEmpty())
        parts << byIdPath;
    return parts.join(QStringLiteral(", "));
}

bool PortIdentity::recognisable() const {
    return !serialNumber.isEmpty() || (hasUsbIds && !usbLocation.isEmpty());
}

QString PortIdentity::keyText() const {
    if (!serialNumber.isEmpty())
        return QStringLiteral("serial number %1").arg(serialNumber);
    if (hasUsbIds && !usbLocation.isEmpty())
        return QStringLiteral("USB %1:%2 at %3").arg(hex4(vendorId), hex4(productId), usbLocation);
    return {};
}

bool PortIdentity::sameAdapter(const PortIdentity& other) const {
    // The ports of a multi-port adapter share its serial number.
    if (!usbInterface.isEmpty() && !other.usbInterface.isEmpty() &&
        usbInterface != other.usbInterface)
        return false;
    // Serial numbers are unique only within one maker's product.
    const bool idsAgree = !hasUsbIds || !other.hasUsbIds ||
                          (vendorId == other.vendorId && productId == other.productId);
    // With a serial number on this side, only the serial and the ids count, and the other side's
    // location is ignored.
    if (!serialNumber.isEmpty())
        return serialNumber == other.serialNumber && idsAgree;
    // Without one, both sides need ids and this side a location. The other side must have no
    // serial number, so a port that has one is never taken by location alone.
    return hasUsbIds && other.hasUsbIds && !usbLocation.isEmpty() && idsAgree &&
           usbLocation == other.usbLocation && other.serialNumber.isEmpty();
}

PortPick pickPort(const PortIdentity& lost, const QList<PortIdentity>& present) {
    PortPick pick;
    // The outcome stays None, with the reason why.
    if (!lost.recognisable()) {
        pick.reason =
            QStringLiteral("%1 has no serial number or USB location to follow").arg(lost.portName);
        return pick;
    }
    QList<PortIdentity> matches;
    for (const PortIdentity& p : present)
        if (lost.sameAdapter(p))
            matches << p;
    if (matches.isEmpty()) {
        pick.reason = QStringLiteral("no port with %1").arg(lost.keyText());
    } else if (matches.size() == 1) {
        pick.outcome = PortPick::Outcome::Found;
        pick.port = matches.first();
    } else {
        QStringList names;
        for (const PortIdentity& p : matches)
            names << p.portName;
        pick.outcome = PortPick::Outcome::Ambiguous;
        pick.reason =
            QStringLiteral("%1 share %2").arg(names.join(QStringLiteral(", ")), lost.keyText());
    }
    return pick;
}
