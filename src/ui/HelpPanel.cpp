/*
 * Shows help in ui.HelpLabels once the pointer rests on certain controls. One event filter watches
 * three sets: help controls mapped to their entries, clear-only objects, and panels. A move over a
 * help control blanks the help and restarts the single-shot rest timer; when the timer fires,
 * onRested shows the pending control's entry. A move over a clear-only object or a panel's bare
 * background, or leaving the pending control, cancels the wait. fitFont runs once, before any help
 * is shown.
 */
#include "ui/HelpPanel.h"

#include "ui/LogView.h"
#include "ui/MainControls.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

HelpPanel::HelpPanel(MainControls& controls, QObject* parent) : QObject(parent), ui(controls) {
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    connect(&m_rest, &QTimer::timeout, this, &HelpPanel::onRested);
    fitFont();

    const std::initializer_list<QWidget*> helpControls{ui.BTConnect,  ui.BTRescan,  ui.AutoConnect,
                                                       ui.TimeOutAns, ui.FiltrLog,  ui.SendAsReconn,
                                                       ui.MainStrCmd, ui.AddStrCmd, ui.CiklSend};
    for (QWidget* w : helpControls) {
        const HelpTexts::Entry* entry = HelpTexts::forControl(w->objectName());
        // Each listed control is expected to have an entry; onRested still checks for a null one.
        Q_ASSERT(entry);
        m_helpControls.insert(w, entry);
    }
    // The text views get their pointer moves on the viewport, not on the frame.
    m_clearOnly = {ui.MainWindow->viewport(),
                   ui.SecondWindow->viewport(),
                   ui.ButtonSend,
                   ui.ButtonReadFile,
                   ui.SendStart,
                   ui.EditAllCmd,
                   ui.DelList,
                   ui.ListInc,
                   ui.ListDec};
    m_panels = {ui.Panel1, ui.MainPanel, ui.LogPanel};

    // Mouse tracking is needed for moves without a pressed button to arrive.
    const auto watch = [this](QObject* o) {
        static_cast<QWidget*>(o)->setMouseTracking(true);
        o->installEventFilter(this);
    };
    for (QObject* o : m_helpControls.keys())
        watch(o);
    for (QObject* o : m_clearOnly)
        watch(o);
    for (QObject* o : m_panels)
        watch(o);
}

// The labels keep their design width; the font is made small enough (down to a
// readable minimum) for the longest fixed help line to fit, whatever fonts the
// desktop offers.
void HelpPanel::fitFont() {
    // Measures lines from to to - 1 of the general note and of every control's entry, and returns
    // the widest.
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
    const int room = ui.HelpLabels[0]->width() - 2;
    QFont plain = ui.HelpLabels[1]->font();
    // Semi-condensed first, so more text fits before the size has to drop.
    plain.setStretch(QFont::SemiCondensed);
    // Starts at the font's real pixel size and steps down one pixel until every body line fits or
    // kMinFontPx is reached. Example: a 13-pixel start whose lines first fit at 11 gives an
    // 11-pixel body.
    int px = QFontInfo(plain).pixelSize();
    plain.setPixelSize(px);
    while (px > kMinFontPx && widest(plain, 1, HelpTexts::kLabels) > room)
        plain.setPixelSize(--px);
    // px carries over from the body loop, so the title is never larger than the body text; being
    // bold, it may shrink further.
    QFont title = plain;
    title.setBold(true);
    while (px > kMinFontPx && widest(title, 0, 1) > room)
        title.setPixelSize(--px);
    ui.HelpLabels[0]->setFont(title);
    for (int j = 1; j < HelpTexts::kLabels; ++j)
        ui.HelpLabels[size_t(j)]->setFont(plain);
}

void HelpPanel::showHelp(const HelpTexts::Entry& entry) {
    for (int j = 0; j < HelpTexts::kLabels; ++j)
        ui.HelpLabels[size_t(j)]->setText(HelpTexts::line(entry, j));
}

void HelpPanel::OutHelpHelp() {
    showHelp(HelpTexts::generalNote());
}

void HelpPanel::ClearHelp() {
    for (QLabel* label : ui.HelpLabels)
        label->clear();
}

// Each move restarts the timer, so help shows only after the pointer stays still for kRestMs.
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
    // A control that is not in the map gives null, and nothing is shown.
    const HelpTexts::Entry* entry = m_helpControls.value(m_pending.data());
    m_pending = nullptr;
    if (entry)
        showHelp(*entry);
}

bool HelpPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (m_helpControls.contains(watched)) {
            helpControlMoved(static_cast<QWidget*>(watched));
        } else if (m_clearOnly.contains(watched)) {
            clearOnlyMoved();
        } else if (m_panels.contains(watched)) {
            const auto* panel = static_cast<QWidget*>(watched);
            // Moves over a child reach the panel when the child does not take them;
            // only the panel's own background blanks the help.
            const auto* move = static_cast<QMouseEvent*>(event);
            // The position is in panel coordinates; null from childAt means the pointer is on the
            // panel itself.
            if (!panel->childAt(move->position().toPoint()))
                clearOnlyMoved();
        }
    } else if (event->type() == QEvent::Leave && watched == m_pending.data()) {
        m_rest.stop();
        m_pending = nullptr;
    }
    // Returns false in every case, so the watched objects still get all their events.
    return false;
}
