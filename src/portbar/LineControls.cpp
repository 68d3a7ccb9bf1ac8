#include "portbar/LineControls.h"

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
constexpr quint8 kLampBits[] = {ModemLine::Cts, ModemLine::Dsr, ModemLine::Dcd, ModemLine::Ri};
} // namespace

LineControls::LineControls(PortBar& bar, ModemLamps& lamps, Session& session, QObject* parent)
    : QObject(parent), m_bar(bar), m_lamps(lamps), m_session(session), m_dtr(QStringLiteral("DTR")),
      m_rts(QStringLiteral("RTS")), m_break(QStringLiteral("Send break")) {
    m_note.setObjectName(QStringLiteral("LineNote"));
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
    connect(&m_break, &QAction::triggered, this, [this] {
        if (!m_session.sendBreak())
            m_break.setEnabled(false);
    });
    connect(&m_session, &Session::lineControlUnsupported, this, &LineControls::refresh);
    connect(&m_session, &Session::modemLinesChanged, this, &LineControls::showLines);

    // The port box keeps its edit actions; while connected it is locked, and the connect
    // button has the same menu.
    QLineEdit* edit = m_bar.ComPort->lineEdit();
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& pos) {
        QMenu* menu = edit->createStandardContextMenu();
        menu->addSeparator();
        showMenu(menu, edit, pos);
    });
    m_bar.BTConnect->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_bar.BTConnect, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        showMenu(new QMenu(m_bar.BTConnect), m_bar.BTConnect, pos);
    });
    refresh();
    showLines();
}

LineControls::~LineControls() {
    delete m_menu;
}

// Shown without a nested event loop: the window goes on receiving meanwhile.
void LineControls::showMenu(QMenu* menu, QWidget* owner, const QPoint& pos) {
    delete m_menu;
    m_menu = menu;
    menu->setObjectName(QStringLiteral("LineControlsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    if (!m_note.text().isEmpty())
        menu->addAction(&m_note);
    menu->addActions({&m_dtr, &m_rts, &m_break});
    menu->popup(owner->mapToGlobal(pos));
}

void LineControls::portOpened() {
    m_open = true;
    // The port opens with both lines off.
    m_dtr.setChecked(false);
    m_rts.setChecked(false);
    refresh();
    showLines();
}

void LineControls::portClosed() {
    m_open = false;
    m_dtr.setChecked(false);
    m_rts.setChecked(false);
    refresh();
    showLines();
}

void LineControls::drive(QAction& action, bool (Session::*set)(bool), bool on) {
    if (!(m_session.*set)(on))
        action.setChecked(false);
    refresh();
}

void LineControls::refresh() {
    const QString refusal = m_open ? m_session.lineControlRefusal() : QString();
    const bool lines = m_open && refusal.isEmpty();
    if (!lines) {
        m_dtr.setChecked(false);
        m_rts.setChecked(false);
    }
    m_note.setText(!m_open             ? QStringLiteral("Connect to drive the lines")
                   : refusal.isEmpty() ? QString()
                                       : QStringLiteral("No DTR and RTS: %1").arg(refusal));
    m_dtr.setEnabled(lines);
    m_rts.setEnabled(lines);
    m_dtr.setToolTip(lines ? QStringLiteral("Data Terminal Ready; off at every open")
                           : m_note.text());
    m_rts.setToolTip(lines ? QStringLiteral("Request To Send; off at every open") : m_note.text());
    m_break.setEnabled(m_open);
    m_break.setToolTip(
        m_open ? QStringLiteral("Holds the line in a break for %1 ms").arg(DeviceLink::kBreakMs)
               : m_note.text());
}

LineControls::Lamp LineControls::lampFor(std::optional<quint8> lines, quint8 bit) {
    if (!lines)
        return Lamp::Unknown;
    return (*lines & bit) ? Lamp::On : Lamp::Off;
}

void LineControls::showLines() {
    const std::optional<quint8> lines = m_open ? m_session.modemLines() : std::optional<quint8>();
    QString why = !m_open ? QStringLiteral("not connected") : m_session.lineControlRefusal();
    if (why.isEmpty())
        why = QStringLiteral("the port does not report it");
    for (size_t i = 0; i < m_lamps.m_lamps.size(); ++i) {
        QLabel* lamp = m_lamps.m_lamps[i];
        const Lamp state = lampFor(lines, kLampBits[i]);
        const QString name = lamp->accessibleName();
        lamp->setEnabled(state != Lamp::Unknown);
        lamp->setAutoFillBackground(state == Lamp::On);
        QPalette palette = lamp->palette();
        palette.setColor(QPalette::Window, QColor(80, 220, 80));
        lamp->setPalette(palette);
        // A screen reader hears the description, not the hint: the reason is in both.
        const QString said = state == Lamp::On    ? QStringLiteral("on")
                             : state == Lamp::Off ? QStringLiteral("off")
                                                  : QStringLiteral("not known: ") + why;
        lamp->setAccessibleDescription(said);
        lamp->setToolTip(state == Lamp::Unknown ? QStringLiteral("%1 %2").arg(name, said)
                                                : QStringLiteral("%1 is %2").arg(name, said));
    }
}
