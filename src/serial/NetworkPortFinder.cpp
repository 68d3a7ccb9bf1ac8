/*
 * Looks for the announced serial port service through Avahi on a private system-bus connection and
 * turns each sighting of it into a PortIdentity. setNeeded starts a look-up with the first need
 * and stops it with the last. start subscribes to the browser's signals, creates the
 * ServiceBrowser, and replays any signals that arrived before its object path was known. ItemNew
 * adds a sighting and sends a ResolveService call, resolved fills that sighting in, and ItemRemove
 * drops it. A generation counter, raised by both start and stop, makes replies from an earlier
 * look-up be ignored, and changed is emitted after every update, failure or AllForNow.
 */
#include "NetworkPortFinder.h"

#include "NetworkAnnouncement.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Avahi");
const QString kServer = QStringLiteral("org.freedesktop.Avahi.Server");
const QString kBrowser = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");
// Avahi's numbers for "any interface" and for IPv4: an address that reaches the port
// without naming the interface it was seen on, as an IPv6 link-local one would need.
constexpr int kAnyInterface = -1;
constexpr int kIpv4 = 0;

// Name and domain together form the key, so one name announced in two domains keeps two entries.
QString keyOf(const QString& name, const QString& domain) {
    return name + QLatin1Char('\n') + domain;
}

bool loopback(const PortIdentity& port) {
    return port.systemLocation.contains(QLatin1String("://127.")) ||
           port.systemLocation.contains(QLatin1String("://[::1]"));
}

} // namespace

NetworkPortFinder::NetworkPortFinder(QObject* parent) : QObject(parent) {}

NetworkPortFinder::~NetworkPortFinder() {
    if (!m_connection.isEmpty())
        QDBusConnection::disconnectFromBus(m_connection);
}

QString NetworkPortFinder::systemBusAddress() {
    const QString set = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return set.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket") : set;
}

// Need values are separate bits. With Follow already set, setting List leaves looking() true and
// restarts nothing. Clearing both stops the look-up. Setting or clearing the same need twice
// changes nothing.
void NetworkPortFinder::setNeeded(Need who, bool needed) {
    const bool was = looking();
    m_needs = needed ? (m_needs | int(who)) : (m_needs & ~int(who));
    if (looking() && !was)
        start();
    else if (!looking() && was)
        stop();
}

QList<PortIdentity> NetworkPortFinder::ports() const {
    QList<PortIdentity> found;
    for (const QList<Sighting>& sightings : m_found) {
        // One entry per service; an address others can reach too is preferred over the
        // loopback one under which a server on this host is also seen.
        const PortIdentity* best = nullptr;
        // Example: with a loopback sighting first and a LAN one second, the LAN one replaces it.
        // Between two non-loopback sightings the first is kept. A sighting whose port is still
        // empty is skipped.
        for (const Sighting& s : sightings)
            if (s.port && (!best || (loopback(*best) && !loopback(*s.port))))
                best = &*s.port;
        if (best)
            found << *best;
    }
    // m_found is ordered by name and domain, so the result is sorted again by address.
    std::sort(found.begin(), found.end(), [](const PortIdentity& a, const PortIdentity& b) {
        return a.systemLocation < b.systemLocation;
    });
    return found;
}

bool NetworkPortFinder::settled() const {
    // A failure counts as settled so that a caller waiting for the whole picture does not wait
    // forever.
    if (!m_unavailable.isEmpty())
        return true;
    if (!m_allForNow)
        return false;
    for (const QList<Sighting>& sightings : m_found)
        for (const Sighting& s : sightings)
            if (s.resolving)
                return false;
    return true;
}

// Each look-up has a connection of its own: dropping it ends the browser and every resolve
// at Avahi's end, and an answer to an older look-up is told by its generation.
void NetworkPortFinder::start() {
    stop();
    m_found.clear();
    m_unavailable.clear();
    // stop has already raised the generation. Raising it again here gives the new connection a
    // name no earlier look-up used.
    const quint64 generation = ++m_generation;
    m_connection = QStringLiteral("parvelo-network-ports-%1").arg(generation);
    QDBusConnection bus = QDBusConnection::connectToBus(systemBusAddress(), m_connection);
    if (!bus.isConnected()) {
        fail(QStringLiteral("Avahi is not running (no system bus)"));
        return;
    }
    // Subscribed before the browser exists: it reports what Avahi knows already at once,
    // before its path is known here.
    for (const char* member : {"ItemNew", "ItemRemove", "AllForNow", "Failure"})
        bus.connect(kService, QString(), kBrowser, QString::fromLatin1(member), this,
                    SLOT(onBrowserSignal(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServer,
                                                       QStringLiteral("ServiceBrowserNew"));
    // The arguments are interface, protocol, service type, an empty domain (Avahi's default
    // domain) and flags 0.
    call << kAnyInterface << kIpv4 << QString::fromLatin1(NetworkAnnouncements::ServiceType)
         << QString() << 0u;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // This reply belongs to a look-up that was stopped or restarted since.
                if (generation != m_generation)
                    return;
                const QDBusMessage reply = w->reply();
                if (reply.type() == QDBusMessage::ErrorMessage) {
                    // Both error names mean nobody owns Avahi's bus name, as opposed to Avahi
                    // refusing the request.
                    const bool absent =
                        reply.errorName() ==
                            QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                        reply.errorName() ==
                            QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
                    fail(absent ? QStringLiteral("Avahi is not running")
                                : QStringLiteral("Avahi refused to look: ") + reply.errorMessage());
                    return;
                }
                // Queued signals are replayed only after the path is known, so handleBrowserSignal
                // can filter them by it.
                m_browserPath = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
                const QList<QDBusMessage> early = std::exchange(m_early, {});
                for (const QDBusMessage& m : early)
                    handleBrowserSignal(m);
            });
}

void NetworkPortFinder::stop() {
    // Raising the generation drops every pending reply. Clearing resolving keeps settled() from
    // waiting for answers that will no longer come. m_found stays so that ports() remains
    // readable.
    ++m_generation;
    if (!m_connection.isEmpty())
        QDBusConnection::disconnectFromBus(std::exchange(m_connection, QString()));
    m_browserPath.clear();
    m_early.clear();
    m_allForNow = false;
    for (QList<Sighting>& sightings : m_found)
        for (Sighting& s : sightings)
            s.resolving = false;
}

void NetworkPortFinder::fail(const QString& why) {
    // An empty m_connection also makes onBrowserSignal ignore signals still queued for this
    // connection.
    if (!m_connection.isEmpty())
        QDBusConnection::disconnectFromBus(std::exchange(m_connection, QString()));
    m_unavailable = why;
    emit changed();
}

void NetworkPortFinder::onBrowserSignal(const QDBusMessage& message) {
    if (m_connection.isEmpty())
        return;
    if (m_browserPath.isEmpty())
        m_early << message;
    else
        handleBrowserSignal(message);
}

void NetworkPortFinder::handleBrowserSignal(const QDBusMessage& message) {
    // The subscription matches any path, so signals from other browsers on the bus are dropped
    // here.
    if (message.path() != m_browserPath)
        return;
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    if (member == QLatin1String("AllForNow")) {
        m_allForNow = true;
        emit changed();
    } else if (member == QLatin1String("Failure")) {
        fail(QStringLiteral("Avahi could not look: ") + args.value(0).toString());
    } else if (args.size() >= 5) {
        const int interface = args.at(0).toInt();
        const int protocol = args.at(1).toInt();
        const QString name = args.at(2).toString();
        const QString type = args.at(3).toString();
        const QString domain = args.at(4).toString();
        const QString key = keyOf(name, domain);
        if (member == QLatin1String("ItemNew")) {
            m_found[key] << Sighting{interface, protocol, true, std::nullopt};
            resolve(interface, protocol, name, type, domain);
        } else if (member == QLatin1String("ItemRemove")) {
            auto it = m_found.find(key);
            if (it == m_found.end())
                return;
            // One sighting per interface and protocol is withdrawn. The service keeps its entry
            // while any other sighting remains.
            it->removeIf([&](const Sighting& s) {
                return s.interface == interface && s.protocol == protocol;
            });
            if (it->isEmpty())
                m_found.erase(it);
            emit changed();
        }
    }
}

void NetworkPortFinder::resolve(int interface, int protocol, const QString& name,
                                const QString& type, const QString& domain) {
    // The call goes over this look-up's own connection, so dropping that connection also cancels
    // the resolve at Avahi's end.
    QDBusConnection bus(m_connection);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServer,
                                                       QStringLiteral("ResolveService"));
    // Asking for kIpv4 as the address protocol makes Avahi return an IPv4 address.
    call << interface << protocol << name << type << domain << kIpv4 << 0u;
    const quint64 generation = m_generation;
    const QString key = keyOf(name, domain);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, key, interface, protocol](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (generation == m_generation)
                    resolved(key, interface, protocol, w->reply());
            });
}

void NetworkPortFinder::resolved(const QString& key, int interface, int protocol,
                                 const QDBusMessage& reply) {
    auto it = m_found.find(key);
    if (it == m_found.end())
        return; // withdrawn meanwhile
    for (Sighting& s : *it) {
        // Only the matching sighting still waiting is filled. A reply for one already answered
        // changes nothing, though changed is still emitted.
        if (s.interface != interface || s.protocol != protocol || !s.resolving)
            continue;
        s.resolving = false;
        const QList<QVariant> args = reply.arguments();
        // A service that does not resolve (gone, or no IPv4 address) is left out.
        if (reply.type() == QDBusMessage::ReplyMessage && args.size() >= 10) {
            NetworkAnnouncement a;
            a.name = args.at(2).toString();
            a.host = args.at(5).toString();
            a.address = args.at(7).toString();
            a.port = quint16(args.at(8).toUInt());
            a.txt = qdbus_cast<QList<QByteArray>>(args.at(9));
            // If no port results, the sighting stays without one and ports() skips it.
            s.port = NetworkAnnouncements::port(a);
        }
        break;
    }
    emit changed();
}
