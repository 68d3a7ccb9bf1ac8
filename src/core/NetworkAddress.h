#pragma once

#include <QString>

// A port reached over the network, as typed into the port box: "rfc2217://HOST:PORT" for a
// serial port server that takes the line settings, "tcp://HOST:PORT" for plain bytes.
struct NetworkAddress {
    enum class Kind { Rfc2217, RawTcp };
    Kind kind = Kind::RawTcp;
    QString host;
    quint16 port = 0;
};

struct NetworkAddressCheck {
    NetworkAddress address;
    QString problem; // empty when the text is a usable address
};

// True for a text that names a network port by its scheme, usable or not; everything
// else is a local device.
bool isNetworkAddress(const QString& portText);
NetworkAddressCheck parseNetworkAddress(const QString& portText);
