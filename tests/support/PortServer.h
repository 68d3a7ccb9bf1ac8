#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real serial port server (ser2net) on 127.0.0.1, serving one device over RFC 2217 and
// another as raw TCP, on free ports picked at construction. The test starts and stops it;
// it is killed with the object. The server frees a device a moment after its client left
// and turns a new client away until then, so each scheme has its own device.
class PortServer {
public:
    // How the RFC 2217 port is announced on the network: its name and TXT strings
    // ("serial=A1B2"), as a server with an adapter behind it would add them. A port that is
    // announced listens on every address, so that the announced one reaches it.
    struct Announcement {
        QString name;
        QStringList txt;
    };
    PortServer(const QString& rfc2217Device, const QString& rawDevice,
               const Announcement& announcement = {});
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
