#pragma once

#include "PortIdentity.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One serial port as its server announces it on the local network (DNS-SD service type
// _iostream._tcp), resolved to an address that reaches it.
struct NetworkAnnouncement {
    QString name;    // the service's instance name, bench-a
    QString host;    // the announcing host, lab-pi.local
    QString address; // 192.0.2.1
    quint16 port = 0;
    QList<QByteArray> txt; // the TXT strings, "key=value"
};

namespace NetworkAnnouncements {

inline constexpr const char* ServiceType = "_iostream._tcp";

// The port the announcement offers: its address as the port box takes it
// (rfc2217://ADDRESS:PORT or tcp://ADDRESS:PORT, after the announced protocol stack),
// the announcement, and the adapter's USB attributes when the server added them. Nothing
// for a stack that this program does not speak (UDP, SSL, Telnet without RFC 2217 …).
std::optional<PortIdentity> port(const NetworkAnnouncement& announcement);

// The value of a TXT key (keys compare without case), or an empty text.
QString txtValue(const QList<QByteArray>& txt, const char* key);

} // namespace NetworkAnnouncements
