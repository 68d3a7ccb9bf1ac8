#include "NetworkAnnouncement.h"

#include <QRegularExpression>

namespace {

enum class Stack { Unknown, Rfc2217, RawTcp };

// ser2net names the stack of layers from the top: "telnet(rfc2217),tcp" takes the line
// settings, "tcp" carries the bytes alone.
Stack stackOf(const QString& gensioStack) {
    const QString stack = gensioStack.trimmed().toLower();
    if (stack == QLatin1String("tcp"))
        return Stack::RawTcp;
    // Only a telnet layer directly over tcp can qualify: "telnet(rfc2217),tcp" matches, while
    // "telnet(rfc2217),ssl,tcp" does not.
    static const QRegularExpression telnet(QStringLiteral("^telnet\\(([^()]*)\\),tcp$"));
    const QRegularExpressionMatch m = telnet.match(stack);
    if (!m.hasMatch())
        return Stack::Unknown;
    // Empty items between commas are skipped, and a telnet stack without rfc2217 among its options
    // stays Unknown.
    const QStringList options = m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& option : options) {
        const QString o = option.trimmed();
        if (o == QLatin1String("rfc2217") || o == QLatin1String("rfc2217=true"))
            return Stack::Rfc2217;
    }
    return Stack::Unknown;
}

bool hexId(const QString& text, quint16& id) {
    bool ok = false;
    // Base 16: "1a86" gives 0x1a86, and "10000" exceeds a quint16 and is refused.
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xffff)
        return false;
    id = quint16(value);
    return true;
}

} // namespace

namespace NetworkAnnouncements {

QString txtValue(const QList<QByteArray>& txt, const char* key) {
    const QByteArray wanted = QByteArray(key).toLower();
    for (const QByteArray& entry : txt) {
        const qsizetype eq = entry.indexOf('=');
        const QByteArray name = (eq < 0 ? entry : entry.left(eq)).toLower();
        if (name == wanted)
            return eq < 0 ? QString() : QString::fromUtf8(entry.mid(eq + 1)).trimmed();
    }
    return {};
}

std::optional<PortIdentity> port(const NetworkAnnouncement& a) {
    const Stack stack = stackOf(txtValue(a.txt, "gensiostack"));
    if (stack == Stack::Unknown || a.address.isEmpty() || a.port == 0)
        return std::nullopt;
    // An IPv6 address is bracketed so the port stays separable: 2001:db8::1 becomes [2001:db8::1].
    const QString host =
        a.address.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(a.address) : a.address;
    PortIdentity p;
    p.portName = a.name;
    p.systemLocation =
        QStringLiteral("%1://%2:%3")
            .arg(stack == Stack::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp"), host)
            .arg(a.port);
    p.announcement = a.host.isEmpty() ? a.name : QStringLiteral("%1 on %2").arg(a.name, a.host);
    // The names are those of the adapter's sysfs attributes.
    p.manufacturer = txtValue(a.txt, "manufacturer");
    p.product = txtValue(a.txt, "product");
    p.serialNumber = txtValue(a.txt, "serial");
    p.usbInterface = txtValue(a.txt, "bInterfaceNumber");
    // hexId writes only on success, so one id may already be set when the other fails; the zeroing
    // below clears such a half-set pair.
    p.hasUsbIds = hexId(txtValue(a.txt, "idVendor"), p.vendorId) &&
                  hexId(txtValue(a.txt, "idProduct"), p.productId);
    if (!p.hasUsbIds)
        p.vendorId = p.productId = 0;
    return p;
}

} // namespace NetworkAnnouncements
