#include "portbar/ConnectionControl.h"

#include "core/Pace.h"
#include "portbar/PortBar.h"
#include "portbar/PortBoxEntries.h"
#include "serial/DeviceHolders.h"
#include "serial/LineSettings.h"
#include "serial/PortList.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/ModalSeam.h"
#include "ui/PortBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <utility>

ConnectionControl::ConnectionControl(PortBar& controls, Session& session, IModalHost& modal,
                                     QObject* parent)
    : QObject(parent), ui(controls), m_session(session), m_modal(modal),
      m_listPorts(&PortList::systemPortIdentities) {
    m_checkConnect.setInterval(Pace::kLinkCheckMs);
    m_settling.setSingleShot(true);
    m_settling.setInterval(kSettleMs);
    connect(&m_checkConnect, &QTimer::timeout, this, &ConnectionControl::CheckConnectTimer);
    connect(&m_settling, &QTimer::timeout, this, &ConnectionControl::onReconnectSettled);
    // A vanished device is shown at once, with or without the link check: a green box over
    // a closed port would say all is well.
    connect(&m_session, &Session::linkLost, this, [this] {
        if (m_connected)
            Colours::setInputBackground(ui.ComPort, Colours::kYellow);
        emit portClosed();
    });
    connect(&m_session, &Session::linkOpened, this, &ConnectionControl::onLinkOpened);
    connect(&m_session, &Session::openFailed, this, &ConnectionControl::onOpenFailed);

    connect(ui.BTConnect, &QPushButton::clicked, this, &ConnectionControl::BTConnectClick);
    connect(ui.BTRescan, &QPushButton::clicked, this, &ConnectionControl::BTRescanClick);
    connect(&ui, &PortBar::autoConnectChecked, this, &ConnectionControl::AutoConnectClick);
    // The link check follows the box at once, not only on the next housekeeping tick.
    connect(ui.AutoConnect, &QCheckBox::toggled, &m_checkConnect, [this](bool on) {
        if (on != m_checkConnect.isActive())
            on ? m_checkConnect.start() : m_checkConnect.stop();
    });
    ui.BaudRate->lineEdit()->installEventFilter(this);
    ui.BaudRate->installEventFilter(this);
    m_stopBitsHint = ui.ComStopBits->toolTip();
    m_portHint = ui.ComPort->toolTip();
    connect(ui.ComPort, &PortBox::popupAboutToShow, this, &ConnectionControl::refreshPortList);
}

void ConnectionControl::ScanComPorts(EmptyList empty) {
    ui.ComPort->clear();
    ui.ComPort->setEditText(QString());
    const QList<PortIdentity> ports = m_listPorts();
    if (ports.isEmpty() && empty == EmptyList::Report) {
        m_modal.showMessage(QStringLiteral(":-("));
        m_modal.showMessage(QStringLiteral(
            "Run the program from the name of the administrator, or select the port manually"));
    }
    showPorts(ports, ports.isEmpty() ? QString() : ports.first().openText());
}

void ConnectionControl::refreshPortList() {
    showPorts(m_listPorts(), ui.ComPort->currentText());
}

// An empty system list offers the fallback names, so that a port can still be picked.
void ConnectionControl::showPorts(const QList<PortIdentity>& ports, const QString& chosen) {
    const QStringList fallback = ports.isEmpty() ? PortList::fallbackPorts() : QStringList();
    PortBoxEntries::show(ui.ComPort, PortBoxEntries::build(ports, fallback, chosen), chosen);
}

// True when the port is open or an open is under way; the port bar follows once it
// finishes (onLinkOpened, onOpenFailed).
bool ConnectionControl::OpenComPort() {
    LineRequest request;
    request.portText = ui.ComPort->currentText();
    request.baudText = ui.BaudRate->currentText();
    request.dataBitsText = ui.ComBits->currentText();
    request.stopBitsIndex = ui.ComStopBits->currentIndex();
    const LineCheck check = checkLineRequest(request);
    if (check.baudTooLong)
        Colours::setInputBackground(ui.BaudRate, Colours::kRed);
    m_lineProblemShown = check.problem != LineProblem::None;
    if (m_lineProblemShown) {
        m_modal.showMessage(lineProblemText(check.problem));
        return false;
    }
    return m_session.open(check.settings);
}

void ConnectionControl::onLinkOpened() {
    showStopBitsNote(stopBitsNote(m_session.openSettings()));
    emit portOpened();
    const Waiting waiting = std::exchange(m_waiting, Waiting::Nobody);
    if (waiting == Waiting::User) {
        rememberOpenedAdapter();
        connected();
        warnOfOtherHolders();
    } else if (waiting == Waiting::LinkCheck) {
        Colours::setInputBackground(ui.ComPort, Colours::kGreen);
        // Devices need a moment after coming back; the window keeps working meanwhile.
        m_settling.start();
    }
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

void ConnectionControl::onOpenFailed() {
    const Waiting waiting = std::exchange(m_waiting, Waiting::Nobody);
    if (waiting == Waiting::User) {
        disconnected();
        m_modal.showMessage(QStringLiteral("Port open error\n") + m_session.linkError().text);
    } else if (waiting == Waiting::LinkCheck && m_connected) {
        Colours::setInputBackground(ui.ComPort, Colours::kYellow);
    }
}

void ConnectionControl::connected() {
    lockLineControls(true);
    ui.BTConnect->setText(QStringLiteral("Disconnect"));
    m_connected = true;
    Colours::setInputBackground(ui.ComPort, Colours::kGreen);
    emit connectionMade();
}

void ConnectionControl::disconnected() {
    lockLineControls(false);
    ui.BTConnect->setText(QStringLiteral("Connect"));
    m_connected = false;
    Colours::resetInputBackground(ui.ComPort);
    m_followed = PortIdentity();
    showPortNote(QString());
}

// Only an adapter that no other present port could be taken for is followed by identity;
// one that shares its identity is reopened by its name, as any other port.
void ConnectionControl::rememberOpenedAdapter() {
    m_followed = PortIdentity();
    showPortNote(QString());
    const QString path = QFileInfo(devicePathFor(ui.ComPort->currentText())).canonicalFilePath();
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
            showPortNote(QStringLiteral("followed by name only: ") + pick.reason);
        return;
    }
}

// Finds the followed adapter under the name it came back with and puts that name in the
// port box; false when it is not there, or when more than one port could be it.
bool ConnectionControl::followAdapter() {
    if (!m_followed.recognisable())
        return true;
    const QList<PortIdentity> present = m_listPorts();
    const PortPick pick = pickPort(m_followed, present);
    if (pick.outcome != PortPick::Outcome::Found) {
        showPortNote(QStringLiteral("not reopened: ") + pick.reason);
        return false;
    }
    m_followed = pick.port;
    showPortNote(QString());
    const QString name = pick.port.openText();
    if (ui.ComPort->currentText() != name)
        PortBoxEntries::show(ui.ComPort, PortBoxEntries::build(present, {}, name), name);
    return true;
}

// Said where the user looks for the port, in the box's hint, and not in a message box that
// the link check would repeat every second.
void ConnectionControl::showPortNote(const QString& note) {
    ui.ComPort->setToolTip(note.isEmpty() ? m_portHint : m_portHint + QStringLiteral(": ") + note);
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

void ConnectionControl::CloseComPort() {
    if (m_session.isOpening())
        m_session.close();
    if (!m_session.isOpen())
        return;
    showStopBitsNote(QString());
    m_session.close();
    emit portClosed();
}

void ConnectionControl::BTRescanClick() {
    ScanComPorts();
}

void ConnectionControl::lockLineControls(bool locked) {
    for (QWidget* w : {static_cast<QWidget*>(ui.ComPort), static_cast<QWidget*>(ui.BaudRate),
                       static_cast<QWidget*>(ui.BTRescan), static_cast<QWidget*>(ui.ComBits),
                       static_cast<QWidget*>(ui.ComStopBits)})
        w->setEnabled(!locked);
}

void ConnectionControl::BTConnectClick() {
    ui.BTConnect->setEnabled(false);
    if (m_connected) {
        m_settling.stop();
        m_waiting = Waiting::Nobody;
        CloseComPort();
        disconnected();
    } else if (m_waiting == Waiting::User) {
        // The press during a slow open gives it up.
        m_waiting = Waiting::Nobody;
        CloseComPort();
        disconnected();
    } else {
        m_waiting = Waiting::User;
        if (!OpenComPort()) {
            m_waiting = Waiting::Nobody;
            // A bad port name or line setting has been reported by the open already.
            if (!m_lineProblemShown)
                m_modal.showMessage(QStringLiteral("Port open error\n") +
                                    m_session.linkError().text);
        } else if (m_waiting == Waiting::User) {
            // Still under way: the line stays as asked for until the open ends either way.
            lockLineControls(true);
            ui.BTConnect->setText(QStringLiteral("Cancel"));
        }
    }
    ui.BTConnect->setEnabled(true);
}

void ConnectionControl::CheckConnectTimer() {
    // No link check while a reconnection settles or is under way.
    if (m_settling.isActive() || m_waiting != Waiting::Nobody)
        return;
    const bool good = m_session.probe();
    if (!good)
        CloseComPort();
    if (m_connected && !good) {
        if (!followAdapter()) {
            Colours::setInputBackground(ui.ComPort, Colours::kYellow);
        } else {
            m_waiting = Waiting::LinkCheck;
            if (!OpenComPort()) {
                m_waiting = Waiting::Nobody;
                Colours::setInputBackground(ui.ComPort, Colours::kYellow);
            }
        }
    }
    if (!m_connected)
        Colours::resetInputBackground(ui.ComPort);
}

void ConnectionControl::onReconnectSettled() {
    if (m_connected && m_session.isOpen())
        emit connectionMade();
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
