#include "portbar/ConnectionControl.h"

#include "portbar/PortBar.h"
#include "portbar/PortBoxEntries.h"
#include "serial/DeviceHolders.h"
#include "serial/LineSettings.h"
#include "serial/PortList.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/IModalHost.h"
#include "ui/PortBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

ConnectionControl::ConnectionControl(PortBar& controls, Session& session, IModalHost& modal,
                                     QObject* parent)
    : QObject(parent), ui(controls), m_session(session), m_modal(modal), m_keeper(session) {
    connect(&m_keeper, &LinkKeeper::stateChanged, this, &ConnectionControl::showState);
    connect(&m_keeper, &LinkKeeper::portNoteChanged, this, &ConnectionControl::showPortNote);
    connect(&m_keeper, &LinkKeeper::portRenamed, this,
            [this](const QString& name, const QList<PortIdentity>& present) {
                PortBoxEntries::show(ui.ComPort, PortBoxEntries::build(present, {}, name), name);
            });
    connect(&m_keeper, &LinkKeeper::portOpened, this, &ConnectionControl::onPortOpened);
    connect(&m_keeper, &LinkKeeper::portClosed, this, &ConnectionControl::onPortClosed);
    connect(&m_keeper, &LinkKeeper::connectionMade, this, &ConnectionControl::onConnectionMade);
    connect(&m_keeper, &LinkKeeper::openFailed, this, [this](const LinkError& error) {
        m_modal.showMessage(QStringLiteral("Port open error\n") + error.text);
    });

    connect(ui.BTConnect, &QPushButton::clicked, this, &ConnectionControl::BTConnectClick);
    connect(ui.BTRescan, &QPushButton::clicked, this, &ConnectionControl::BTRescanClick);
    connect(&ui, &PortBar::autoConnectChecked, this, &ConnectionControl::AutoConnectClick);
    // The link check follows the box at once.
    connect(ui.AutoConnect, &QCheckBox::toggled, &m_keeper, &LinkKeeper::setAutoReconnect);
    ui.BaudRate->lineEdit()->installEventFilter(this);
    ui.BaudRate->installEventFilter(this);
    m_stopBitsHint = ui.ComStopBits->toolTip();
    m_portHint = ui.ComPort->toolTip();
    connect(ui.ComPort, &PortBox::popupAboutToShow, this, &ConnectionControl::refreshPortList);
    // The network is asked only while the user looks at the list.
    connect(ui.ComPort, &PortBox::popupHidden, this, [this] {
        m_listOpen = false;
        m_keeper.networkPorts().setNeeded(NetworkPortFinder::Need::List, false);
    });
    connect(&m_keeper.networkPorts(), &NetworkPortFinder::changed, this,
            &ConnectionControl::showNetworkPorts);
    connect(ui.ComBits, &QComboBox::currentIndexChanged, this,
            &ConnectionControl::frameMayHaveChanged);
    connect(ui.ComStopBits, &QComboBox::currentIndexChanged, this,
            &ConnectionControl::frameMayHaveChanged);
    connect(ui.ComPort, &QComboBox::editTextChanged, this, &ConnectionControl::showPortHint);
}

void ConnectionControl::setFrame(Parity parity, FlowControl flow) {
    m_parity = parity;
    m_flow = flow;
    frameMayHaveChanged();
}

QString ConnectionControl::frameFormat() const {
    return m_frameFormat;
}

void ConnectionControl::frameMayHaveChanged() {
    const QString format = FrameFormat::isPlain(m_parity, m_flow)
                               ? QString()
                               : FrameFormat::text(ui.ComBits->currentText().toInt(), m_parity,
                                                   ui.ComStopBits->currentIndex(), m_flow);
    showPortHint();
    if (format == m_frameFormat)
        return;
    m_frameFormat = format;
    emit frameFormatChanged(format);
}

void ConnectionControl::ScanComPorts(EmptyList empty) {
    ui.ComPort->clear();
    ui.ComPort->setEditText(QString());
    const QList<PortIdentity> ports = m_keeper.presentPorts();
    if (ports.isEmpty() && empty == EmptyList::Report) {
        m_modal.showMessage(QStringLiteral(":-("));
        m_modal.showMessage(QStringLiteral(
            "Run the program from the name of the administrator, or select the port manually"));
    }
    showPorts(ports, ports.isEmpty() ? QString() : ports.first().openText());
}

// The local ports are there at once; the network ones come in while the list is open.
void ConnectionControl::refreshPortList() {
    showPorts(m_keeper.presentPorts(), ui.ComPort->currentText());
    m_listOpen = true;
    NetworkPortFinder& network = m_keeper.networkPorts();
    if (network.looking()) {
        // Already looking for a lost adapter: what it found so far comes in too.
        showNetworkPorts();
    }
    network.setNeeded(NetworkPortFinder::Need::List, true);
}

void ConnectionControl::showNetworkPorts() {
    if (!m_listOpen)
        return;
    const NetworkPortFinder& network = m_keeper.networkPorts();
    if (PortBoxEntries::showNetwork(ui.ComPort, PortBoxEntries::networkEntries(network.ports()),
                                    network.unavailable()))
        ui.ComPort->fitPopup();
}

// An empty system list offers the fallback names, so that a port can still be picked.
void ConnectionControl::showPorts(const QList<PortIdentity>& ports, const QString& chosen) {
    const QStringList fallback = ports.isEmpty() ? PortList::fallbackPorts() : QStringList();
    PortBoxEntries::show(ui.ComPort, PortBoxEntries::build(ports, fallback, chosen), chosen);
}

void ConnectionControl::OpenComPort() {
    LineRequest request;
    request.portText = ui.ComPort->currentText();
    request.baudText = ui.BaudRate->currentText();
    request.dataBitsText = ui.ComBits->currentText();
    request.stopBitsIndex = ui.ComStopBits->currentIndex();
    request.parity = m_parity;
    request.flow = m_flow;
    const LineCheck check = checkLineRequest(request);
    if (check.baudTooLong)
        Colours::setInputBackground(ui.BaudRate, Colours::kRed);
    if (check.problem != LineProblem::None) {
        m_modal.showMessage(lineProblemText(check.problem));
        return;
    }
    m_keeper.connectByUser({request.portText, check.settings});
}

void ConnectionControl::onPortOpened() {
    showStopBitsNote(stopBitsNote(m_session.openSettings()));
    emit portOpened();
}

// A loss leaves the note on the stop bits as it was; the next open says it anew.
void ConnectionControl::onPortClosed(LinkKeeper::CloseCause cause) {
    if (cause == LinkKeeper::CloseCause::Closed)
        showStopBitsNote(QString());
    emit portClosed();
}

void ConnectionControl::onConnectionMade(LinkKeeper::Made how) {
    emit connectionMade();
    if (how == LinkKeeper::Made::ByUser)
        warnOfOtherHolders();
}

// The exclusive open keeps out programs that come later, not one that had the device open
// already: the port works, but what the device sends is split between the two. Said at
// the user's Connect, not at each reopen of the link check.
void ConnectionControl::warnOfOtherHolders() {
    const QString path = m_session.openSettings().devicePath;
    const QList<DeviceHolder> holders = deviceHolders(path);
    if (!holders.isEmpty())
        m_modal.showMessage(describeDeviceHolders(path, holders));
}

void ConnectionControl::showState(LinkKeeper::State state) {
    switch (state) {
    case LinkKeeper::State::Idle:
        disconnected();
        break;
    case LinkKeeper::State::Opening:
        lockLineControls(true);
        ui.BTConnect->setText(QStringLiteral("Cancel"));
        break;
    case LinkKeeper::State::Connected:
        connected();
        break;
    case LinkKeeper::State::Lost:
        Colours::setInputBackground(ui.ComPort, Colours::kYellow);
        break;
    }
}

void ConnectionControl::connected() {
    lockLineControls(true);
    ui.BTConnect->setText(QStringLiteral("Disconnect"));
    Colours::setInputBackground(ui.ComPort, Colours::kGreen);
}

void ConnectionControl::disconnected() {
    lockLineControls(false);
    ui.BTConnect->setText(QStringLiteral("Connect"));
    Colours::resetInputBackground(ui.ComPort);
}

// Said where the user looks for the port, in the box's hint, and not in a message box that
// the link check would repeat every second.
void ConnectionControl::showPortNote(const QString& note) {
    m_portNote = note;
    showPortHint();
}

// The frame is in the box's hint too, where a screen reader finds it with the port; a raw
// TCP port sends no settings to its server, which the hint says when they are not plain.
void ConnectionControl::showPortHint() {
    QString hint = m_portHint;
    if (!FrameFormat::isPlain(m_parity, m_flow)) {
        hint += QStringLiteral(" (frame %1)")
                    .arg(FrameFormat::text(ui.ComBits->currentText().toInt(), m_parity,
                                           ui.ComStopBits->currentIndex(), m_flow));
        if (ui.ComPort->currentText().startsWith(QLatin1String("tcp://")))
            hint += QStringLiteral(
                ": a raw TCP port carries the data only; parity and flow control are the "
                "server's");
    }
    if (!m_portNote.isEmpty())
        hint += QStringLiteral(": ") + m_portNote;
    ui.ComPort->setToolTip(hint);
}

// Said once per open, where the user looks at the stop bits: in their box's hint, which
// pops up beside it, and not in a box to dismiss at every connect.
void ConnectionControl::showStopBitsNote(const QString& note) {
    ui.ComStopBits->setToolTip(note.isEmpty() ? m_stopBitsHint
                                              : m_stopBitsHint + QStringLiteral(": ") + note);
    if (!note.isEmpty() && ui.ComStopBits->isVisible())
        QToolTip::showText(ui.ComStopBits->mapToGlobal(QPoint(0, ui.ComStopBits->height())), note,
                           ui.ComStopBits);
}

void ConnectionControl::BTRescanClick() {
    ScanComPorts();
}

void ConnectionControl::lockLineControls(bool locked) {
    emit lineSettingsLocked(locked);
    for (QWidget* w : {static_cast<QWidget*>(ui.ComPort), static_cast<QWidget*>(ui.BaudRate),
                       static_cast<QWidget*>(ui.BTRescan), static_cast<QWidget*>(ui.ComBits),
                       static_cast<QWidget*>(ui.ComStopBits)})
        w->setEnabled(!locked);
}

void ConnectionControl::BTConnectClick() {
    ui.BTConnect->setEnabled(false);
    // The press ends a connection, and during a slow open gives it up.
    if (m_keeper.state() != LinkKeeper::State::Idle)
        m_keeper.disconnectByUser();
    else
        OpenComPort();
    ui.BTConnect->setEnabled(true);
}

void ConnectionControl::AutoConnectClick() {
    m_modal.showMessage(
        QStringLiteral("With AutoConnect enabled, some COM port drivers may have errors!"));
}

bool ConnectionControl::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        Colours::resetInputBackground(ui.BaudRate);
    } else if (event->type() == QEvent::KeyPress) {
        // Real typing reaches the focused combo box, which passes the key to its line edit
        // by a direct call that no filter of the line edit sees; keys sent to the line edit
        // itself come here as well.
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty())
            return false; // navigation and editing keys are not characters
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false; // moving on to the next control is no typing
        Colours::resetInputBackground(ui.BaudRate);
        const QChar ch = text.at(0);
        const bool allowed = ch.isDigit() && ch.unicode() < 128;
        const bool backspace = ch == QChar(8) || key->key() == Qt::Key_Backspace;
        const bool control = ch.unicode() < 32 && (key->modifiers() & Qt::ControlModifier);
        return !(allowed || backspace || control);
    }
    return false;
}
