#include "app/HelpPanel.h"

#include "ui/HelpHover.h"
#include "ui/HelpLines.h"

#include <QApplication>

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

HelpPanel::HelpPanel(HelpLines& lines, const QList<QWidget*>& panels, QObject* parent)
    : QObject(parent), m_lines(lines) {
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    connect(&m_rest, &QTimer::timeout, this, &HelpPanel::onRested);
    fitFont();
    for (QWidget* panel : panels) {
        panel->setMouseTracking(true);
        m_panels.insert(panel);
    }
    // The marked controls belong to the panels; their moves are watched on their way.
    qApp->installEventFilter(this);
}

HelpPanel::~HelpPanel() {
    qApp->removeEventFilter(this);
}

// The labels keep their design width; the font is made small enough (down to a
// readable minimum) for the longest fixed help line to fit, whatever fonts the
// desktop offers.
void HelpPanel::fitFont() {
    const auto widest = [](const QFont& font, int from, int to) {
        const QFontMetrics metrics(font);
        int w = 0;
        const auto measure = [&](const HelpTexts::Entry& e) {
            for (int j = from; j < to; ++j)
                w = std::max(w, metrics.horizontalAdvance(HelpTexts::line(e, j)));
        };
        measure(HelpTexts::generalNote());
        for (const HelpTexts::Entry& e : HelpTexts::controlHelp())
            measure(e);
        return w;
    };
    const int room = m_lines.lineWidth() - 2;
    QFont plain = m_lines.lineFont();
    plain.setStretch(QFont::SemiCondensed);
    int px = QFontInfo(plain).pixelSize();
    plain.setPixelSize(px);
    while (px > kMinFontPx && widest(plain, 1, HelpTexts::kLabels) > room)
        plain.setPixelSize(--px);
    QFont title = plain;
    title.setBold(true);
    while (px > kMinFontPx && widest(title, 0, 1) > room)
        title.setPixelSize(--px);
    m_lines.setFonts(title, plain);
}

void HelpPanel::showHelp(const HelpTexts::Entry& entry) {
    for (int j = 0; j < HelpTexts::kLabels; ++j)
        m_lines.setLine(j + 1, HelpTexts::line(entry, j));
}

void HelpPanel::OutHelpHelp() {
    showHelp(HelpTexts::generalNote());
}

void HelpPanel::ClearHelp() {
    m_lines.clear();
}

void HelpPanel::helpControlMoved(QWidget* control) {
    ClearHelp();
    m_pending = control;
    m_rest.start();
}

// The pointer is somewhere else now, so no help is owed to the control it left.
void HelpPanel::clearOnlyMoved() {
    ClearHelp();
    m_rest.stop();
    m_pending = nullptr;
}

void HelpPanel::onRested() {
    if (!m_pending)
        return;
    const HelpTexts::Entry* entry = HelpTexts::forControl(m_pending->objectName());
    m_pending = nullptr;
    if (entry)
        showHelp(*entry);
}

bool HelpPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (HelpHover::offers(watched)) {
            helpControlMoved(static_cast<QWidget*>(watched));
        } else if (HelpHover::clears(watched)) {
            clearOnlyMoved();
        } else if (m_panels.contains(watched)) {
            const auto* panel = static_cast<QWidget*>(watched);
            // Moves over a child reach the panel when the child does not take them;
            // only the panel's own background blanks the help.
            const auto* move = static_cast<QMouseEvent*>(event);
            if (!panel->childAt(move->position().toPoint()))
                clearOnlyMoved();
        }
    } else if (event->type() == QEvent::Leave && watched == m_pending.data()) {
        m_rest.stop();
        m_pending = nullptr;
    }
    return false;
}
