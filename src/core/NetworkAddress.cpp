/*
 * Recognises and checks port texts that name a network port. isNetworkAddress looks only at the
 * scheme prefix, ignoring case. parseNetworkAddress parses the trimmed text as a strict URL and
 * returns either a problem text or a filled address, never both.
 */
#include "core/NetworkAddress.h"

#include <QUrl>

namespace {
const QLatin1String kRfc2217("rfc2217://");
const QLatin1String kTcp("tcp://");
} // namespace

bool isNetworkAddress(const QString& portText) {
    const QString t = portText.trimmed();
    return t.startsWith(kRfc2217, Qt::CaseInsensitive) || t.startsWith(kTcp, Qt::CaseInsensitive);
}

NetworkAddressCheck parseNetworkAddress(const QString& portText) {
    NetworkAddressCheck check;
    const QString text = portText.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("rfc2217") && scheme != QLatin1String("tcp"))) {
        check.problem = QStringLiteral("not an address of the form rfc2217://HOST:PORT or "
                                       "tcp://HOST:PORT");
        return check;
    }
    if (url.host().isEmpty()) {
        check.problem = QStringLiteral("no host");
        return check;
    }
    // QUrl::port() gives -1 when no port is written, and port 0 is refused as well.
    if (url.port() <= 0) {
        check.problem = QStringLiteral("no port number (1 to 65535) after the host");
        return check;
    }
    if (!url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) ||
        url.hasQuery() || url.hasFragment()) {
        check.problem = QStringLiteral("only HOST:PORT may follow the scheme");
        return check;
    }
    check.address.kind = scheme == QLatin1String("rfc2217") ? NetworkAddress::Kind::Rfc2217
                                                            : NetworkAddress::Kind::RawTcp;
    check.address.host = url.host();
    check.address.port = quint16(url.port());
    return check;
}
