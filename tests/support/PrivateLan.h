#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A local network of the test's own, inside the network namespace the test process runs
// in (the test is started through `unshare -rn`): loopback with multicast, a bridge
// holding 192.0.2.1/24 (a port server resolves no address while loopback is the only
// interface), a system bus of its own and Avahi on it, which servers announce their ports
// to. Nothing reaches the machine's bus or network; everything stops with the object.
class PrivateLan {
public:
    PrivateLan();
    ~PrivateLan();
    PrivateLan(const PrivateLan&) = delete;
    PrivateLan& operator=(const PrivateLan&) = delete;

    // Why no such network can be made here; empty when it can.
    static QString unavailableReason();

    // Brings up the interfaces and starts the bus; DBUS_SYSTEM_BUS_ADDRESS of this process
    // (and of what it starts) points at it. False with the reason in output().
    bool startBus();
    // Starts Avahi on the bus and waits until it serves; false with the reason in output().
    bool startAvahi();
    void stopAvahi();

    QString busAddress() const;
    QString output();

private:
    bool run(const QString& program, const QStringList& args);

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_avahi;
    QString m_log;
};
