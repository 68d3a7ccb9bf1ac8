#pragma once

#include "PortIdentity.h"

#include <QDBusMessage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// Finds the serial ports that servers announce on the local network, by asking Avahi
// over the system bus. It looks only while someone needs it (the open port list, the
// link check following an adapter across the network): a look-up starts afresh, reports
// each port as it is resolved, and ends with the last need; what it found stays readable.
class NetworkPortFinder : public QObject {
    Q_OBJECT
public:
    enum class Need { List = 1, Follow = 2 };
    explicit NetworkPortFinder(QObject* parent = nullptr);
    ~NetworkPortFinder() override;

    void setNeeded(Need who, bool needed);
    bool looking() const { return m_needs != 0; }

    // The ports found by the running or the last look-up, in order of their addresses.
    QList<PortIdentity> ports() const;
    // Avahi has said all it knows for now and each port it named is resolved or failed:
    // what ports() holds is the whole picture, which following an adapter waits for.
    bool settled() const;
    // Why nothing can be looked up ("Avahi is not running"); empty while it can.
    QString unavailable() const { return m_unavailable; }

    // Where the system bus is: DBUS_SYSTEM_BUS_ADDRESS, else the usual socket. Read at
    // each look-up.
    static QString systemBusAddress();

signals:
    // ports(), settled() or unavailable() changed.
    void changed();

private slots:
    void onBrowserSignal(const QDBusMessage& message);

private:
    // One place the service was seen: Avahi reports it once per network interface.
    struct Sighting {
        int interface = -1;
        int protocol = -1;
        bool resolving = true;
        std::optional<PortIdentity> port;
    };

    void start();
    void stop();
    void fail(const QString& why);
    void handleBrowserSignal(const QDBusMessage& message);
    void resolve(int interface, int protocol, const QString& name, const QString& type,
                 const QString& domain);
    void resolved(const QString& key, int interface, int protocol, const QDBusMessage& reply);

    int m_needs = 0;
    quint64 m_generation = 0;
    QString m_connection;
    QString m_browserPath;
    QList<QDBusMessage> m_early; // signals that came before the browser's path was known
    bool m_allForNow = false;
    QString m_unavailable;
    QMap<QString, QList<Sighting>> m_found; // by service name and domain
};
