#pragma once

#include "core/Pace.h"
#include "serial/LineSettings.h"
#include "serial/LinkError.h"
#include "serial/NetworkPortFinder.h"
#include "serial/PortIdentity.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Session;

// What the user asked to connect to: the port box's text as it stands (a listed name, a
// path or a network address) and the checked line settings it opens with.
struct ConnectRequest {
    QString portText;
    LineSettings line;
};

// Keeps the user's connection, without a window: opens the port when the user connects,
// notices a device that went away, and with automatic reconnection looks once per check
// interval and opens it again, following a USB adapter that comes back under another name,
// or whose announcement on the network comes back under another address.
// A reopened device is given a settle time before the connection counts as made. It takes
// the user's requests as values and reports what the port bar shows through its signals.
class LinkKeeper : public QObject {
    Q_OBJECT
public:
    explicit LinkKeeper(Session& session, QObject* parent = nullptr);

    // Where the user's connection stands, as the port box shows it.
    enum class State {
        Idle,      // no connection: none asked for, ended by the user, or its open failed
        Opening,   // the user's open runs in the background (a port on the network)
        Connected, // the port is open
        Lost,      // the user's connection stands, but its device is gone and the port closed
    };
    Q_ENUM(State)
    // How a connection came about: the user's connect, or a reopen whose settle time passed.
    enum class Made { ByUser, Reconnected };
    Q_ENUM(Made)
    // Why the port closed: the keeper closed it (the user's disconnect, or a check that
    // found the device gone), or the device went away under it.
    enum class CloseCause { Closed, Lost };
    Q_ENUM(CloseCause)

    // Devices need a moment after coming back before they take commands.
    static constexpr int kSettleMs = 2000;
    struct Timing {
        int linkCheckMs = Pace::kLinkCheckMs;
        int settleMs = kSettleMs;
    };
    // Tests shorten the waits.
    void setTiming(const Timing& timing);

    // Where the ports come from: the system, or a test's list of ports with USB identities
    // (there is no USB adapter on a test machine).
    using PortSource = std::function<QList<PortIdentity>()>;
    void setPortSource(PortSource source) { m_listPorts = std::move(source); }
    // The ports present now, from the same source.
    QList<PortIdentity> presentPorts() const { return m_listPorts(); }
    // The ports announced on the network: the port list looks there while it is open, and
    // a lost port on the network is followed there by the identity of its adapter.
    NetworkPortFinder& networkPorts() { return m_network; }

    // Opens the port the user asked for and keeps it from then on. An open that fails, at
    // once or later, is reported by openFailed(). Nothing while a connection stands or an
    // open is under way.
    void connectByUser(const ConnectRequest& request);
    // Ends the user's connection, or gives up the user's open under way.
    void disconnectByUser();
    // Automatic reconnection: the check that reopens a lost port runs while it is on.
    void setAutoReconnect(bool on);
    bool autoReconnect() const { return m_check.isActive(); }

    State state() const { return m_state; }
    // The user connected and has not disconnected (the port itself may be lost).
    bool isConnected() const { return m_connected; }
    // An open runs in the background, the user's or a reopen.
    bool connecting() const { return m_waiting != Waiting::Nobody; }

signals:
    void stateChanged(LinkKeeper::State state);
    // What the port box's hint adds about the followed adapter; empty for nothing.
    void portNoteChanged(const QString& note);
    // The followed adapter came back under another name, which the port box shows among
    // the present ports.
    void portRenamed(const QString& portText, const QList<PortIdentity>& present);
    // Time for "Send on connect": the user connected, or a reopen has settled.
    void connectionMade(LinkKeeper::Made how);
    // The port was opened (by the user or by a reconnection).
    void portOpened();
    void portClosed(LinkKeeper::CloseCause cause);
    // The user's open failed; no connection stands.
    void openFailed(const LinkError& error);

private:
    // Who waits for an open that runs in the background.
    enum class Waiting { Nobody, User, LinkCheck };

    void checkLink();
    void onLinkOpened();
    void onOpenFailed();
    void onReconnectSettled();
    void closePort();
    void disconnected();
    void rememberOpenedAdapter();
    void rememberNetworkPort();
    bool followAdapter();
    bool followedOnNetwork() const;
    void setState(State state);

    Session& m_session;
    QTimer m_check;
    QTimer m_settling;
    PortSource m_listPorts;
    NetworkPortFinder m_network;
    ConnectRequest m_request;
    // The adapter the user connected to, when it can be told apart from every other present
    // one: the check reopens it under whatever name it comes back with.
    PortIdentity m_followed;
    State m_state = State::Idle;
    Waiting m_waiting = Waiting::Nobody;
    bool m_connected = false;
};
