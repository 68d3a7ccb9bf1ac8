/*
 * Keeps the line menu, the modem lamps and the line-error label in step with the Session's port.
 * The constructor restores parity and flow from the extra settings, builds one checkable action
 * per choice, and wires the Session's signals and the two context menus. portOpened and portClosed
 * set m_open, start or stop the error poll, and clear the DTR and RTS ticks. They then call
 * refresh, which enables the actions and writes the note, and showLines, which paints the lamps
 * and then the error counts. Every context menu is built afresh and shows the same long-lived
 * actions. chooseParity and chooseFlow store the choice and emit frameChosen.
 */
#include "portbar/LineControls.h"

#include "core/ExtraSettings.h"
#include "portbar/ModemLamps.h"
#include "portbar/PortBar.h"
#include "serial/DeviceLink.h"
#include "session/Session.h"
#include "ui/PortBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
// showLines reads this table by lamp position, so the panel's lamps must come in this order and
// number no more than four.
constexpr quint8 kLampBits[] = {ModemLine::Cts, ModemLine::Dsr, ModemLine::Dcd, ModemLine::Ri};
// The order here is the order of the Parity submenu's entries; kFlows does the same for flow
// control.
constexpr Parity kParities[] = {Parity::None, Parity::Even, Parity::Odd, Parity::Mark,
                                Parity::Space};
constexpr FlowControl kFlows[] = {FlowControl::None, FlowControl::RtsCts, FlowControl::XonXoff};

// "RTS/CTS" in an object name: letters and digits only.
QString nameOf(const QString& text) {
    // For example, "RTS/CTS" becomes "RTSCTS", which gives the object name "ActionFlowRTSCTS".
    QString out;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// For example, now 7 and base 3 gives 4. Now 2 and base 5 means the counts went backwards, so all
// 2 are taken as new instead of wrapping to a huge unsigned value.
quint32 since(quint32 now, quint32 base) {
    return now >= base ? now - base : now; // a driver that restarted its counts
}
} // namespace

LineControls::LineControls(PortBar& bar, ModemLamps& lamps, Session& session, ExtraSettings& extra,
                           QObject* parent)
    : QObject(parent), m_bar(bar), m_lamps(lamps), m_session(session), m_dtr(QStringLiteral("DTR")),
      m_rts(QStringLiteral("RTS")), m_break(QStringLiteral("Send break")), m_extra(extra) {
    // A missing or unknown stored name falls back to None, and the flow setting below does the
    // same.
    m_parity = FrameFormat::parityFromName(m_extra.value(QLatin1String(ParityKey)).toString())
                   .value_or(Parity::None);
    m_flow = FrameFormat::flowFromName(m_extra.value(QLatin1String(FlowKey)).toString())
                 .value_or(FlowControl::None);
    for (Parity p : kParities) {
        // A QActionGroup is exclusive by default, so checking one parity unchecks the others.
        QAction* a = m_parityGroup.addAction(FrameFormat::parityName(p));
        a->setObjectName(QStringLiteral("ActionParity") + FrameFormat::parityName(p));
        a->setCheckable(true);
        // p is captured by value, so each action keeps its own choice after the loop has moved on.
        connect(a, &QAction::triggered, this, [this, p] { chooseParity(p); });
    }
    for (FlowControl f : kFlows) {
        QAction* a = m_flowGroup.addAction(FrameFormat::flowName(f));
        a->setObjectName(QStringLiteral("ActionFlow") + nameOf(FrameFormat::flowName(f)));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, f] { chooseFlow(f); });
    }
    // The timer is only configured here; portOpened starts it, and only for a port that reports
    // counts.
    m_errorPoll.setInterval(kErrorPollMs);
    connect(&m_errorPoll, &QTimer::timeout, this, &LineControls::showLineErrors);
    // This only ticks the stored choice; no frameChosen is emitted from the constructor.
    checkFrameActions();
    m_note.setObjectName(QStringLiteral("LineNote"));
    // Disabled so the note appears greyed, as a line of text rather than a command.
    m_note.setEnabled(false);
    m_dtr.setObjectName(QStringLiteral("ActionDTR"));
    m_rts.setObjectName(QStringLiteral("ActionRTS"));
    m_break.setObjectName(QStringLiteral("ActionBreak"));
    m_dtr.setCheckable(true);
    m_rts.setCheckable(true);
    // Triggered, not toggled: only the user's choice goes to the port.
    connect(&m_dtr, &QAction::triggered, this,
            [this](bool on) { drive(m_dtr, &Session::setDataTerminalReady, on); });
    connect(&m_rts, &QAction::triggered, this,
            [this](bool on) { drive(m_rts, &Session::setRequestToSend, on); });
    // A failed break greys the action until the next refresh, which enables it again whenever the
    // port is open.
    connect(&m_break, &QAction::triggered, this, [this] {
        if (!m_session.sendBreak())
            m_break.setEnabled(false);
    });
    // refresh then unchecks and disables DTR and RTS and gives the refusal as the note.
    connect(&m_session, &Session::lineControlUnsupported, this, &LineControls::refresh);
    // A script drives the lines too: the menu shows the levels the port has.
    connect(&m_session, &Session::lineControlsDriven, this, [this] {
        // setChecked emits toggled but not triggered, so mirroring the port's levels here never
        // loops back into drive.
        m_dtr.setChecked(m_session.dataTerminalReady());
        m_rts.setChecked(m_session.requestToSend());
    });
    connect(&m_session, &Session::modemLinesChanged, this, &LineControls::showLines);

    // The port box keeps its edit actions; while connected it is locked, and the connect
    // button has the same menu.
    QLineEdit* edit = m_bar.ComPort->lineEdit();
    // The custom policy replaces the editor's own menu with its standard actions plus the line
    // actions.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& pos) {
        // createStandardContextMenu hands over a new menu; showMenu takes it over and deletes it
        // on close or when another menu replaces it.
        QMenu* menu = edit->createStandardContextMenu();
        menu->addSeparator();
        showMenu(menu, edit, pos);
    });
    m_bar.BTConnect->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_bar.BTConnect, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        showMenu(new QMenu(m_bar.BTConnect), m_bar.BTConnect, pos);
    });
    // With m_open still false, the note reads "Connect to drive the lines" and the lamps and error
    // label start greyed.
    refresh();
    showLines();
}

LineControls::~LineControls() {
    // m_menu is a QPointer, so it is null once the menu has closed and deleted itself, and
    // deleting null does nothing.
    delete m_menu;
}

// Shown without a nested event loop: the window goes on receiving meanwhile.
void LineControls::showMenu(QMenu* menu, QWidget* owner, const QPoint& pos) {
    // An older menu still on screen is removed first. One that already closed has nulled m_menu,
    // so nothing is deleted twice.
    delete m_menu;
    m_menu = menu;
    menu->setObjectName(QStringLiteral("LineControlsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    // The note is empty only while the port is open and the lines can be driven; in that case it
    // is left out.
    if (!m_note.text().isEmpty())
        menu->addAction(&m_note);
    // Adding an action to a menu does not hand it over, so deleting the menu leaves these shared
    // actions alive for the next one.
    menu->addActions({&m_dtr, &m_rts, &m_break});
    menu->addSeparator();
    QMenu* parity = menu->addMenu(QStringLiteral("Parity"));
    parity->setObjectName(QStringLiteral("ParityMenu"));
    parity->addActions(m_parityGroup.actions());
    QMenu* flow = menu->addMenu(QStringLiteral("Flow control"));
    flow->setObjectName(QStringLiteral("FlowControlMenu"));
    flow->addActions(m_flowGroup.actions());
    for (QMenu* sub : {parity, flow}) {
        sub->setToolTipsVisible(true);
        // m_frameLocked is read only here, so lockFrame takes effect when the next menu is built.
        sub->setEnabled(!m_frameLocked);
        sub->menuAction()->setToolTip(m_frameLocked ? QStringLiteral("Disconnect to change it")
                                                    : QStringLiteral("Used at the next connect"));
    }
    // popup returns at once, unlike exec, which is why the menu is kept in m_menu.
    menu->popup(owner->mapToGlobal(pos));
}

void LineControls::lockFrame(bool locked) {
    m_frameLocked = locked;
}

void LineControls::chooseParity(Parity parity) {
    m_parity = parity;
    // Stored by name, the same name the constructor parses back at the next start.
    m_extra.setValue(QLatin1String(ParityKey), FrameFormat::parityName(parity));
    showFrameChoice();
}

void LineControls::chooseFlow(FlowControl flow) {
    m_flow = flow;
    m_extra.setValue(QLatin1String(FlowKey), FrameFormat::flowName(flow));
    showFrameChoice();
}

void LineControls::showFrameChoice() {
    checkFrameActions();
    emit frameChosen(m_parity, m_flow);
}

void LineControls::checkFrameActions() {
    for (QAction* a : m_parityGroup.actions())
        a->setChecked(a->text() == FrameFormat::parityName(m_parity));
    for (QAction* a : m_flowGroup.actions())
        a->setChecked(a->text() == FrameFormat::flowName(m_flow));
}

void LineControls::resetLineErrors() {
    // The current counts become the zero point. A port that reports none gives an all-zero base.
    m_errorBase = m_session.lineErrors().value_or(LineErrorCounts{});
    showLineErrors();
}

void LineControls::portOpened() {
    m_open = true;
    // With a zero base, since returns the counts exactly as the port reports them until the first
    // "R".
    m_errorBase = {};
    // Only a port that counts is asked again and again: a pseudo-terminal never will, and
    // an idle window should not wake for it.
    if (m_session.lineErrors())
        m_errorPoll.start();
    // The port opens with both lines off.
    m_dtr.setChecked(false);
    m_rts.setChecked(false);
    refresh();
    showLines();
}

void LineControls::portClosed() {
    m_open = false;
    m_errorPoll.stop();
    m_dtr.setChecked(false);
    m_rts.setChecked(false);
    refresh();
    showLines();
}

void LineControls::drive(QAction& action, bool (Session::*set)(bool), bool on) {
    // Calls the given Session setter through its member pointer. When the port refuses, the tick
    // the user just set is taken back.
    if (!(m_session.*set)(on))
        action.setChecked(false);
    refresh();
}

void LineControls::refresh() {
    // The refusal is asked only of an open port; a closed one has its own note.
    const QString refusal = m_open ? m_session.lineControlRefusal() : QString();
    const bool lines = m_open && refusal.isEmpty();
    if (!lines) {
        m_dtr.setChecked(false);
        m_rts.setChecked(false);
    }
    // Three cases. A closed port gives "Connect to drive the lines", an open port with a refusal
    // gives "No DTR and RTS: " plus the reason, and an open port that can drive the lines gives an
    // empty note, which hides it from the menus.
    m_note.setText(!m_open             ? QStringLiteral("Connect to drive the lines")
                   : refusal.isEmpty() ? QString()
                                       : QStringLiteral("No DTR and RTS: %1").arg(refusal));
    // With hardware flow control the driver raises and drops RTS itself.
    const bool rtsIsDrivers = m_open && m_session.openSettings().flow == FlowControl::RtsCts;
    m_dtr.setEnabled(lines);
    m_rts.setEnabled(lines && !rtsIsDrivers);
    m_dtr.setToolTip(lines ? QStringLiteral("Data Terminal Ready; off at every open")
                           : m_note.text());
    m_rts.setToolTip(!lines         ? m_note.text()
                     : rtsIsDrivers ? QStringLiteral("RTS belongs to the driver while RTS/CTS "
                                                     "flow control is on")
                                    : QStringLiteral("Request To Send; off at every open"));
    m_break.setEnabled(m_open);
    m_break.setToolTip(
        m_open ? QStringLiteral("Holds the line in a break for %1 ms").arg(DeviceLink::kBreakMs)
               : m_note.text());
}

LineControls::Lamp LineControls::lampFor(std::optional<quint8> lines, quint8 bit) {
    // No reading at all, as when the port is closed or does not report its lines, makes every lamp
    // Unknown.
    if (!lines)
        return Lamp::Unknown;
    return (*lines & bit) ? Lamp::On : Lamp::Off;
}

void LineControls::showLines() {
    // why is used only by lamps that are Unknown.
    const std::optional<quint8> lines = m_open ? m_session.modemLines() : std::optional<quint8>();
    QString why = !m_open ? QStringLiteral("not connected") : m_session.lineControlRefusal();
    if (why.isEmpty())
        why = QStringLiteral("the port does not report it");
    for (size_t i = 0; i < m_lamps.m_lamps.size(); ++i) {
        QLabel* lamp = m_lamps.m_lamps[i];
        const Lamp state = lampFor(lines, kLampBits[i]);
        const QString name = lamp->accessibleName();
        lamp->setEnabled(state != Lamp::Unknown);
        // The green palette is set on every lamp, but only a lamp that is On fills its background,
        // so only that one shows green.
        lamp->setAutoFillBackground(state == Lamp::On);
        QPalette palette = lamp->palette();
        palette.setColor(QPalette::Window, QColor(80, 220, 80));
        lamp->setPalette(palette);
        // A screen reader hears the description, not the hint: the reason is in both.
        const QString said = state == Lamp::On    ? QStringLiteral("on")
                             : state == Lamp::Off ? QStringLiteral("off")
                                                  : QStringLiteral("not known: ") + why;
        lamp->setAccessibleDescription(said);
        // A known lamp reads "<name> is on" or "<name> is off"; an unknown one reads "<name> not
        // known: " and the reason.
        lamp->setToolTip(state == Lamp::Unknown ? QStringLiteral("%1 %2").arg(name, said)
                                                : QStringLiteral("%1 is %2").arg(name, said));
    }
    showLineErrors();
}

// Counted since the open or the last "R"; greyed with the reason where the port cannot
// count them (a pseudo-terminal, a raw TCP port).
void LineControls::showLineErrors() {
    QLabel* label = m_lamps.m_errors;
    const std::optional<LineErrorCounts> now =
        m_open ? m_session.lineErrors() : std::optional<LineErrorCounts>();
    // With no counts the label keeps a dashed placeholder, and the reason goes into its
    // description and hint.
    if (!now) {
        QString why = !m_open ? QStringLiteral("not connected") : m_session.lineErrorRefusal();
        if (why.isEmpty())
            why = QStringLiteral("the port does not report them");
        label->setEnabled(false);
        label->setText(QStringLiteral("F- P- O- B-"));
        label->setAccessibleDescription(QStringLiteral("not known: ") + why);
        label->setToolTip(QStringLiteral("Line errors not known: ") + why);
        return;
    }
    const LineErrorCounts& b = m_errorBase;
    // Each counter is taken against its own base, so a restart of one counter does not disturb the
    // other three.
    const quint32 framing = since(now->framing, b.framing), parity = since(now->parity, b.parity),
                  overrun = since(now->overrun, b.overrun), breaks = since(now->breaks, b.breaks);
    const QString text =
        QStringLiteral("F%1 P%2 O%3 B%4").arg(framing).arg(parity).arg(overrun).arg(breaks);
    // Read twice a second: a screen reader hears of a change, not of every reading.
    if (label->isEnabled() && label->text() == text)
        return;
    label->setEnabled(true);
    label->setText(text);
    const QString said = QStringLiteral("framing %1, parity %2, overrun %3, break %4")
                             .arg(framing)
                             .arg(parity)
                             .arg(overrun)
                             .arg(breaks);
    label->setAccessibleDescription(said);
    label->setToolTip(QStringLiteral("Line errors since the port opened or R: ") + said);
}
