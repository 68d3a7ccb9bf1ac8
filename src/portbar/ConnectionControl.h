#pragma once

#include "core/FrameFormat.h"
#include "session/LinkKeeper.h"

#include <QObject>
#include <QString>

#include <utility>

class PortBar;
class IModalHost;
class Session;

// The port bar's side of the serial link: the port list, the line controls read into the
// user's connect and locked while it stands, the colours of the port box and what its
// hints say. The keeping of the link itself, reconnection included, is the LinkKeeper's.
class ConnectionControl : public QObject {
    Q_OBJECT
public:
    ConnectionControl(PortBar& bar, Session& session, IModalHost& modal, QObject* parent = nullptr);

    // Fills the port list; an empty list is reported unless the scan is quiet (start-up).
    enum class EmptyList { Report, Quiet };
    void ScanComPorts(EmptyList empty = EmptyList::Report);
    // Connects with the line as the port bar shows it; a line setting that cannot be used
    // is said here, a failed open when the keeper reports it.
    void OpenComPort();
    void BTRescanClick();
    // The port list as the user opens it: fresh, the chosen port kept (marked when absent),
    // the ports announced on the network following as they are found.
    void refreshPortList();
    void BTConnectClick();
    void AutoConnectClick();

    LinkKeeper& keeper() { return m_keeper; }
    // The user connected and "Disconnect" is shown (the link itself may be lost).
    bool isConnected() const { return m_keeper.isConnected(); }
    // An open is under way in the background; the connect button gives it up.
    bool connecting() const { return m_keeper.connecting(); }

    // Parity and flow control for the next connect (LineControls owns the choice).
    void setFrame(Parity parity, FlowControl flow);
    // "8E1 RTS/CTS" as the port bar and the frame choice stand; empty while the frame is
    // the plain one (no parity, no flow control), which the port bar shows as it is.
    QString frameFormat() const;

    using PortSource = LinkKeeper::PortSource;
    void setPortSource(PortSource source) { m_keeper.setPortSource(std::move(source)); }

signals:
    // A connection was made by the user, or the settle time after a
    // reconnection has passed: time for "Send on connect".
    void connectionMade();
    // The port was opened (by the user or by a reconnection).
    void portOpened();
    // The port was closed (by the user, the link check, or the device vanishing).
    void portClosed();
    // The line settings were locked (a connection is being made or stands) or freed.
    void lineSettingsLocked(bool locked);
    // frameFormat() changed.
    void frameFormatChanged(const QString& format);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPorts(const QList<PortIdentity>& ports, const QString& chosen);
    void showNetworkPorts();
    void showState(LinkKeeper::State state);
    void connected();
    void disconnected();
    void onPortOpened();
    void onPortClosed(LinkKeeper::CloseCause cause);
    void onConnectionMade(LinkKeeper::Made how);
    void warnOfOtherHolders();
    void lockLineControls(bool locked);
    void showStopBitsNote(const QString& note);
    void showPortNote(const QString& note);
    void showPortHint();
    void frameMayHaveChanged();

    PortBar& ui;
    Session& m_session;
    IModalHost& m_modal;
    LinkKeeper m_keeper;
    QString m_stopBitsHint; // the box's own hint, which a note on the stop bits extends
    QString m_portHint;     // likewise for the port box and the adapter it follows
    QString m_portNote;
    Parity m_parity = Parity::None;
    FlowControl m_flow = FlowControl::None;
    QString m_frameFormat;
    bool m_listOpen = false; // the port list is open, and the network is looked at
};
