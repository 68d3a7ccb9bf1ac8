/*
 * Creates four log views at the same place, with only the live one visible, and keeps their looks
 * and geometry in step. The colour setters apply to the live pair, while font sizes also reach the
 * paused views. arrange gives both main views the full width or the left half, and gives both
 * companions the right half. An event filter on the live view turns its palette and font changes
 * into liveLookChanged.
 */
#include "receive/LogArea.h"

#include "ui/Colours.h"
#include "ui/HelpHover.h"
#include "ui/LogView.h"
#include "ui/Look.h"
#include "ui/WidgetFactory.h"

#include <QEvent>

namespace {

constexpr int kLogFontPoints = 9;
constexpr int kCompanionGap = 4;

LogView* logWindow(QWidget* window, const char* name, const QString& hint, bool visible) {
    // All four views start on the same rectangle, and arrange moves them later.
    auto* w = place<LogView>(window, name, QRect(4, 28, 937, 375), hint);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log font is stored in points; the window's compact font is set in pixels.
    QFont f = w->font();
    // Setting the size in points keeps the log font independent of the window's pixel-sized font.
    f.setPointSize(kLogFontPoints);
    w->setFont(f);
    w->setVisible(visible);
    return w;
}

} // namespace

LogArea::LogArea(QWidget* window) : QObject(window) {
    m_live = logWindow(window, "MainWindow", "DUAL CLICK toggles Window Mode", true);
    m_liveCompanion = logWindow(window, "MainWindowAdd", QString(), false);
    m_paused = logWindow(window, "SecondWindow", "Dual click toggles Window Mode", false);
    m_pausedCompanion = logWindow(window, "SecondWindowAdd", QString(), false);
    // The paused pair takes the palette's tooltip background as its base colour, unlike the live
    // pair.
    for (LogView* paused : {m_paused, m_pausedCompanion}) {
        QPalette p = paused->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        paused->setPalette(p);
    }
    // The text views get their pointer moves on the viewport, not on the frame.
    HelpHover::clearsHelp(m_live->viewport());
    HelpHover::clearsHelp(m_paused->viewport());
    // Only the live view is filtered, so changes to the companion or the paused views raise no
    // signal.
    m_live->installEventFilter(this);
}

QFont LogArea::liveFont() const {
    return m_live->font();
}

QPalette LogArea::livePalette() const {
    return m_live->palette();
}

void LogArea::setStartBackground(const QColor& colour) {
    for (LogView* w : {m_live, m_liveCompanion})
        Colours::setInputBackground(w, colour);
}

void LogArea::setSchemeBackground(const QColor& colour) {
    // A scheme background is applied exactly as the start background is.
    setStartBackground(colour);
}

void LogArea::setSchemeText(const QColor& colour) {
    for (LogView* w : {m_live, m_liveCompanion})
        Look::setTextColour(w, colour);
}

void LogArea::setFontSize(int points) {
    for (LogView* w : {m_live, m_liveCompanion, m_paused})
        Look::setFontSize(w, points);
}

void LogArea::setLogFont(const LogFontLook& look) {
    for (LogView* w : {m_live, m_liveCompanion}) {
        // The live pair takes the whole look: the font from look.appliedTo and the colour. The
        // paused pair below takes only the size.
        w->setFont(look.appliedTo(w->font()));
        Look::setTextColour(w, look.colour);
    }
    for (LogView* w : {m_paused, m_pausedCompanion})
        Look::setFontSize(w, look.points);
}

void LogArea::addViewAction(QAction* action) {
    for (LogView* view : {m_live, m_liveCompanion, m_paused, m_pausedCompanion})
        view->addMenuAction(action);
}

void LogArea::arrange(const QRect& area, const LogArrangement& arrangement) {
    // Integer halves: for a 900-wide area, half is 450. With addWindows set, the main views are
    // 450 wide and the companions start at x + 454, also 450 wide. Without it, the main views take
    // all 900.
    const int half = area.width() / 2;
    const int mainWidth = arrangement.addWindows ? half : area.width();
    for (LogView* w : {m_live, m_paused})
        w->setGeometry(area.x(), area.y(), mainWidth, area.height());
    // The companion starts a small gap after the left half ends.
    for (LogView* w : {m_liveCompanion, m_pausedCompanion})
        w->setGeometry(area.x() + half + kCompanionGap, area.y(), half, area.height());
}

bool LogArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_live &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange))
        emit liveLookChanged();
    // Returning false lets every event still reach the view itself.
    return false;
}
