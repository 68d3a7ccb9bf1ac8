#pragma once

#include "serial/PortIdentity.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class PortBar;
class IModalHost;
class Session;

// The port bar's side of the serial link: the port list, connect and disconnect
// with the locked line controls and the colours of the port box, and the link
// check that reconnects a port whose device went away.
class ConnectionControl : public QObject {
    Q_OBJECT
public:
    ConnectionControl(PortBar& bar, Session& session, IModalHost& modal, QObject* parent = nullptr);

    // Fills the port list; an empty list is reported unless the scan is quiet (start-up).
    enum class EmptyList { Report, Quiet };
    void ScanComPorts(EmptyList empty = EmptyList::Report);
    bool OpenComPort();
    void CloseComPort();
    void BTRescanClick();
    // The port list as the user opens it: fresh, the chosen port kept (marked when absent).
    void refreshPortList();
    void BTConnectClick();
    void CheckConnectTimer();
    void AutoConnectClick();

    QTimer& CheckConnect() { return m_checkConnect; }
    // The user connected and "Disconnect" is shown (the link itself may be lost).
    bool isConnected() const { return m_connected; }
    // An open is under way in the background; the connect button gives it up.
    bool connecting() const { return m_waiting != Waiting::Nobody; }

    static constexpr int kSettleMs = 2000;

    // Where the ports come from: the system, or a test's list of ports with USB identities
    // (there is no USB adapter on a test machine).
    using PortSource = std::function<QList<PortIdentity>()>;
    void setPortSource(PortSource source) { m_listPorts = std::move(source); }

signals:
    // A connection was made by the user, or the settle time after a
    // reconnection has passed: time for "Send on connect".
    void connectionMade();
    // The port was opened (by the user or by a reconnection).
    void portOpened();
    // The port was closed (by the user, the link check, or the device vanishing).
    void portClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Who waits for an open that runs in the background (a port on the network).
    enum class Waiting { Nobody, User, LinkCheck };

    void showPorts(const QList<PortIdentity>& ports, const QString& chosen);
    void onLinkOpened();
    void onOpenFailed();
    void connected();
    void disconnected();
    void warnOfOtherHolders();
    void lockLineControls(bool locked);
    void showStopBitsNote(const QString& note);
    void onReconnectSettled();
    void rememberOpenedAdapter();
    bool followAdapter();
    void showPortNote(const QString& note);

    PortBar& ui;
    Session& m_session;
    IModalHost& m_modal;
    QTimer m_checkConnect;
    QTimer m_settling;
    QString m_stopBitsHint; // the box's own hint, which a note on the stop bits extends
    QString m_portHint;     // likewise for the port box and the adapter it follows
    PortSource m_listPorts;
    // The adapter the user connected to, when it can be told apart from every other present
    // one: the link check reopens it under whatever name it comes back with.
    PortIdentity m_followed;
    bool m_connected = false;
    bool m_lineProblemShown = false; // the last open failed on a reported line setting
    Waiting m_waiting = Waiting::Nobody;
};
