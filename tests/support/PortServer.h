#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real serial port server (ser2net) on 127.0.0.1, serving one device over RFC 2217 and
// another as raw TCP, on free ports picked at construction. The test starts and stops it;
// it is killed with the object. The server frees a device a moment after its client left
// and turns a new client away until then, so each scheme has its own device.
class PortServer {
public:
    PortServer(const QString& rfc2217Device, const QString& rawDevice);
    ~PortServer();
    PortServer(const PortServer&) = delete;
    PortServer& operator=(const PortServer&) = delete;

    // The server's program, or empty when it is not installed.
    static QString program();

    // Starts the server and waits until it takes connections; false when it does not.
    bool start();
    // Stops the server; connections to it drop.
    void stop();

    QString rfc2217Address() const;
    QString rawTcpAddress() const;
    quint16 rfc2217Port() const { return m_rfc2217Port; }
    // What the server said, for a failed test's message.
    QString output();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_rfc2217Port = 0;
    quint16 m_rawPort = 0;
};

// A loopback port that nobody listens on: a connection to it is refused.
quint16 closedLoopbackPort();
