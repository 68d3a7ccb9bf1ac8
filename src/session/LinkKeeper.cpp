#include "session/LinkKeeper.h"

#include "core/NetworkAddress.h"
#include "serial/PortList.h"
#include "session/Session.h"

#include <QFileInfo>

#include <utility>

LinkKeeper::LinkKeeper(Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_listPorts(&PortList::systemPortIdentities) {
    m_check.setInterval(Pace::kLinkCheckMs);
    m_settling.setSingleShot(true);
    m_settling.setInterval(kSettleMs);
    connect(&m_check, &QTimer::timeout, this, &LinkKeeper::checkLink);
    connect(&m_settling, &QTimer::timeout, this, &LinkKeeper::onReconnectSettled);
    // A vanished device is reported at once, with or without the check: a green box over a
    // closed port would say all is well.
    connect(&m_session, &Session::linkLost, this, [this] {
        if (m_connected)
            setState(State::Lost);
        emit portClosed(CloseCause::Lost);
    });
    connect(&m_session, &Session::linkOpened, this, &LinkKeeper::onLinkOpened);
    connect(&m_session, &Session::openFailed, this, &LinkKeeper::onOpenFailed);
}

void LinkKeeper::setTiming(const Timing& timing) {
    m_check.setInterval(timing.linkCheckMs);
    m_settling.setInterval(timing.settleMs);
}

void LinkKeeper::setAutoReconnect(bool on) {
    if (on != m_check.isActive())
        on ? m_check.start() : m_check.stop();
}

void LinkKeeper::connectByUser(const ConnectRequest& request) {
    if (m_state != State::Idle)
        return;
    m_request = request;
    m_waiting = Waiting::User;
    if (!m_session.open(request.line)) {
        m_waiting = Waiting::Nobody;
        emit openFailed(m_session.linkError());
    } else if (m_waiting == Waiting::User) {
        // Still under way: the line stays as asked for until the open ends either way.
        setState(State::Opening);
    }
}

void LinkKeeper::disconnectByUser() {
    m_settling.stop();
    m_waiting = Waiting::Nobody;
    closePort();
    disconnected();
}

void LinkKeeper::onLinkOpened() {
    m_network.setNeeded(NetworkPortFinder::Need::Follow, false);
    emit portOpened();
    const Waiting waiting = std::exchange(m_waiting, Waiting::Nobody);
    if (waiting == Waiting::User) {
        rememberOpenedAdapter();
        m_connected = true;
        setState(State::Connected);
        emit connectionMade(Made::ByUser);
    } else if (waiting == Waiting::LinkCheck) {
        setState(State::Connected);
        // Devices need a moment after coming back; the event loop keeps running meanwhile.
        m_settling.start();
    }
}

void LinkKeeper::onOpenFailed() {
    const Waiting waiting = std::exchange(m_waiting, Waiting::Nobody);
    if (waiting == Waiting::User) {
        disconnected();
        emit openFailed(m_session.linkError());
    } else if (waiting == Waiting::LinkCheck && m_connected) {
        setState(State::Lost);
    }
}

void LinkKeeper::disconnected() {
    m_network.setNeeded(NetworkPortFinder::Need::Follow, false);
    m_connected = false;
    setState(State::Idle);
    m_followed = PortIdentity();
    emit portNoteChanged(QString());
}

// Closes the port, or gives up an open under way.
void LinkKeeper::closePort() {
    if (m_session.isOpening())
        m_session.close();
    if (!m_session.isOpen())
        return;
    m_session.close();
    emit portClosed(CloseCause::Closed);
}

void LinkKeeper::checkLink() {
    // No check while a reconnection settles or is under way.
    if (m_settling.isActive() || m_waiting != Waiting::Nobody)
        return;
    const bool good = m_session.probe();
    if (!good)
        closePort();
    if (m_connected && !good) {
        if (!followAdapter()) {
            setState(State::Lost);
        } else {
            m_waiting = Waiting::LinkCheck;
            if (!m_session.open(m_request.line)) {
                m_waiting = Waiting::Nobody;
                setState(State::Lost);
            }
        }
    }
    if (!m_connected)
        setState(State::Idle);
}

void LinkKeeper::onReconnectSettled() {
    if (m_connected && m_session.isOpen())
        emit connectionMade(Made::Reconnected);
}

// Only an adapter that no other present port could be taken for is followed by identity;
// one that shares its identity is reopened by its name, as any other port.
void LinkKeeper::rememberOpenedAdapter() {
    m_followed = PortIdentity();
    emit portNoteChanged(QString());
    if (isNetworkAddress(m_request.portText)) {
        rememberNetworkPort();
        return;
    }
    const QString path = QFileInfo(m_request.line.devicePath).canonicalFilePath();
    if (path.isEmpty())
        return;
    const QList<PortIdentity> present = m_listPorts();
    for (const PortIdentity& port : present) {
        if (QFileInfo(port.systemLocation).canonicalFilePath() != path)
            continue;
        if (!port.recognisable())
            return;
        const PortPick pick = pickPort(port, present);
        if (pick.outcome == PortPick::Outcome::Found)
            m_followed = port;
        else
            emit portNoteChanged(QStringLiteral("followed by name only: ") + pick.reason);
        return;
    }
}

// A port on the network is known by its announcement, which the port list found when the
// user chose it there; a typed address that no announcement carries is kept by address.
void LinkKeeper::rememberNetworkPort() {
    const QList<PortIdentity> announced = m_network.ports();
    for (const PortIdentity& port : announced) {
        if (port.openText() != m_request.portText.trimmed())
            continue;
        if (!port.recognisable())
            return;
        const PortPick pick = pickPort(port, announced);
        if (pick.outcome == PortPick::Outcome::Found)
            m_followed = port;
        else
            emit portNoteChanged(QStringLiteral("followed by address only: ") + pick.reason);
        return;
    }
}

bool LinkKeeper::followedOnNetwork() const {
    return isNetworkAddress(m_followed.systemLocation);
}

// Finds the followed adapter under the name it came back with, which the next open takes;
// false when it is not there, or when more than one port could be it. The note says so
// where the user looks for the port, and not in a message that each check would repeat.
// An adapter on the network is looked for there, and only once the look-up has heard
// every announcement: one twin seen before the other would be a guess.
bool LinkKeeper::followAdapter() {
    if (!m_followed.recognisable())
        return true;
    if (followedOnNetwork()) {
        m_network.setNeeded(NetworkPortFinder::Need::Follow, true);
        // Without announcements to follow it by, the port is reopened where it was.
        if (!m_network.unavailable().isEmpty()) {
            emit portNoteChanged(QStringLiteral("followed by address only: ") +
                                 m_network.unavailable());
            return true;
        }
        if (!m_network.settled()) {
            emit portNoteChanged(
                QStringLiteral("looking for %1 on the network").arg(m_followed.keyText()));
            return false;
        }
    }
    const QList<PortIdentity> present = followedOnNetwork() ? m_network.ports() : m_listPorts();
    const PortPick pick = pickPort(m_followed, present);
    if (pick.outcome != PortPick::Outcome::Found) {
        emit portNoteChanged(QStringLiteral("not reopened: ") + pick.reason);
        return false;
    }
    m_followed = pick.port;
    emit portNoteChanged(QString());
    const QString name = pick.port.openText();
    if (m_request.portText != name) {
        m_request.portText = name;
        m_request.line.devicePath = devicePathFor(name);
        emit portRenamed(name, followedOnNetwork() ? m_listPorts() + present : present);
    }
    return true;
}

void LinkKeeper::setState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}
