/*
 * Connects the log bar and the session to the four log windows. Each logged line waits in
 * m_pending as bytes, together with the code page and mode of its moment. It is decoded into the
 * live window and its companion when the frame clock ticks. A clearing for the bounds drops what
 * is still waiting. A pause flushes the queue, hides the live pair and shows a copy that ends in a
 * STOP line, while the hidden live windows keep filling. The filter text and mode go to the
 * session as they are edited, and a changed arrangement is announced through arrangementChanged
 * for the layout to apply.
 */
#include "receive/LogViews.h"

#include "core/CodePage.h"
#include "core/DisplayLines.h"
#include "core/Pace.h"
#include "receive/LogBar.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/FrameClock.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/LogView.h"
#include "ui/OpenMark.h"
#include <QPushButton>
#include <QRadioButton>

namespace {
// Appended after an empty line to both paused windows, where the copied log ends.
const QString kStopLine = QStringLiteral(">>>>>>>>>> STOP <<<<<<<<<<");
} // namespace

LogViews::LogViews(LogBar& bar, LogArea& area, Session& session, FrameClock& frames,
                   QObject* parent)
    : QObject(parent), m_bar(bar), m_area(area), m_session(session), m_frames(frames) {
    // Each frame tick drains m_pending into the live windows.
    connect(&frames, &FrameClock::frame, this, &LogViews::flushPending);

    connect(m_bar.StartStop, &QPushButton::clicked, this, &LogViews::StartStopClick);
    connect(m_bar.BTLog, &QPushButton::clicked, this, &LogViews::BTLogClick);
    connect(m_bar.AddWindow, &QPushButton::clicked, this, &LogViews::AddWindowClick);
    connect(m_bar.MonDialog, &QPushButton::clicked, this, &LogViews::MonDialogClick);
    connect(m_bar.RBCapt, &QRadioButton::clicked, this, &LogViews::RBCaptClick);
    connect(m_bar.RBOut, &QRadioButton::clicked, this, &LogViews::RBOutClick);
    // Double-clicks arrive at a text window's viewport, not at the window itself, so the filter is
    // installed on the viewports.
    for (LogView* w : {m_area.m_live, m_area.m_paused})
        w->viewport()->installEventFilter(this);
    // A press on the filter line and its loss of focus are handled in eventFilter.
    m_bar.FiltrLog->installEventFilter(this);
    connect(&session, &Session::lineLogged, this, &LogViews::showLine);
    // In the stop-on-match mode the session reports a match, and the log pauses; PauseLog does
    // nothing when the log is already paused.
    connect(&session, &Session::filterMatched, this, &LogViews::PauseLog);
    // The bound is kept as the characters come, not a frame later: a fast stream would
    // otherwise hold a frame's worth of text beyond it in memory.
    connect(&session, &Session::packetLogged, this, [this](qsizetype logChars) {
        // The packet is counted before the check, so its own characters can carry the total past
        // the bound.
        countReceived(logChars);
        keepWithinBounds();
    });
    // The filter is matched against the 8-bit log line; encode it once per edit (and per
    // change of code page), not per line.
    const auto setFilter = [&session, this] {
        session.setFilter(Charsets::encode(session.options().charset, m_bar.FiltrLog->text()));
    };
    // Applied once here, so the session starts with whatever the filter line already holds.
    setFilter();
    connect(m_bar.FiltrLog, &QLineEdit::textChanged, &session, setFilter);
    connect(&session, &Session::charsetChanged, this, setFilter);
    const auto filterMode = [](bool capt) {
        return capt ? FilterMode::StopOnMatch : FilterMode::OnlyMatching;
    };
    session.setFilterMode(filterMode(m_bar.RBCapt->isChecked()));
    // toggled fires both when the button is checked and when it is unchecked; false selects
    // OnlyMatching.
    connect(m_bar.RBCapt, &QRadioButton::toggled, &session,
            [&session, filterMode](bool capt) { session.setFilterMode(filterMode(capt)); });
}

QString LogViews::displayText(const QByteArray& line, Charset charset) {
    return DisplayLines::joined(line, charset);
}

void LogViews::showLine(const QByteArray& logLine, const QByteArray& otherLine,
                        qsizetype prefixLength) {
    // Kept as the session made them until the frame: a fast stream passes the bound of
    // the live log several times a frame, and what it clears is never decoded.
    m_pending.push_back({logLine, otherLine, m_session.options().charset, prefixLength,
                         m_session.options().hexMode});
    // The code page and hex mode are stored with each line, so a later change does not alter lines
    // already waiting. Many requests before a tick still give one flush.
    m_frames.request();
}

void LogViews::setDeviceColours(bool on) {
    m_deviceColours = on;
    // The decoder is reset so a colour or a split sequence from before the switch does not carry
    // into the new mode.
    m_ansi.reset();
}

void LogViews::addLines(LogView* view, const QByteArray& bytes, Charset charset, bool coloured,
                        qsizetype prefixLength) {
    // Uncoloured text bypasses the decoder and leaves its carried state untouched.
    if (!coloured) {
        DisplayLines::split(bytes, charset,
                            [view](QString line) { view->addLine(std::move(line)); });
        return;
    }
    // The prefix is in front of the packet's first line only.
    qsizetype skip = prefixLength;
    // decode gets prefixLength for the packet's first line and 0 for every later line. For
    // example, with prefixLength 12 and a packet of three lines, the calls get 12, 0 and 0.
    DisplayLines::split(bytes, charset, [this, view, &skip](QString line) {
        StyledLine styled = m_ansi.decode(line, skip);
        skip = 0;
        view->addLine(std::move(styled.text), std::move(styled.runs));
    });
}

void LogViews::flushPending() {
    for (PendingLine& p : m_pending) {
        const bool colours = m_deviceColours;
        // Colour goes to whichever window holds the text: the main window when hexMode is false,
        // the companion when it is true. The other window gets plain lines.
        addLines(m_area.m_live, p.logLine, p.charset, colours && !p.hexMode, p.prefixLength);
        addLines(m_area.m_liveCompanion, p.otherLine, p.charset, colours && p.hexMode,
                 p.prefixLength);
        // Given up as soon as decoded, so a frame's bytes and characters are not held
        // together.
        p.logLine = QByteArray();
        p.otherLine = QByteArray();
    }
    // dropPending also resets the pending line count, so mainWindowLines does not count lines that
    // are already in the window.
    dropPending();
    const bool filled = m_area.m_live->settle();
    const bool filledAdd = m_area.m_liveCompanion->settle();
    // If either window reports true from settle, the frame clock is marked as crowded.
    m_frames.setCrowded(filled || filledAdd);
}

void LogViews::dropPending() {
    m_pending.clear();
    // Both counters describe m_pending, so they are reset together with it.
    m_pendingLines = 0;
    m_pendingCounted = 0;
}

void LogViews::clearAll() {
    clearLiveWindows();
    m_area.m_paused->clear();
    m_area.m_pausedCompanion->clear();
}

void LogViews::clearLiveWindows() {
    // The character bound counts again from this clearing.
    m_rxChars = 0;
    // Lines still waiting belong to the log being cleared, so they are dropped rather than shown.
    dropPending();
    m_area.m_live->clear();
    m_area.m_liveCompanion->clear();
}

void LogViews::keepWithinBounds() {
    // Only a total strictly above the bound clears the log.
    if (m_rxChars > LiveLogBounds::kMaxRxCharsShown)
        clearLiveWindows();
}

void LogViews::makeRoomForSend() {
    // Either bound alone is enough to clear both live windows.
    if (mainWindowLines() > LiveLogBounds::kMaxLinesBeforeSend ||
        m_rxChars > LiveLogBounds::kMaxRxCharsBeforeSend)
        clearLiveWindows();
}

int LogViews::mainWindowLines() const {
    // An empty text document still reports one block, so an empty window is counted as 0.
    const int shown = m_area.m_live->isEmpty() ? 0 : m_area.m_live->blockCount();
    // Only what came since the last question is counted: a send asks before each line.
    for (; m_pendingCounted < m_pending.size(); ++m_pendingCounted)
        m_pendingLines += int(DisplayLines::count(m_pending[m_pendingCounted].logLine));
    // For example, 100 shown lines plus waiting log lines of 3 and 1 lines give 104. A second call
    // before the next frame counts only lines added since the first call.
    return shown + m_pendingLines;
}

void LogViews::PauseLog() {
    // Guarded, so a further match while paused does not resume the log.
    if (!m_paused)
        StartStopClick();
}

void LogViews::StartStopClick() {
    // Disabled during the switch and enabled again at the end, in both directions.
    m_bar.StartStop->setEnabled(false);
    if (!m_paused) {
        // Flushed first, so the paused copy holds every line up to the one that caused the pause.
        flushPending();
        m_paused = true;
        m_bar.StartStop->setText(QStringLiteral(">"));
        m_bar.AddWindow->setEnabled(false);
        m_area.m_live->hide();
        m_area.m_liveCompanion->hide();
        m_area.m_paused->show();
        // The paused companion is shown only when the additional windows are on.
        m_area.m_pausedCompanion->setVisible(m_arrangement.addWindows);
        // The live windows keep receiving while hidden, so on resume they show everything that
        // came during the pause.
        m_area.m_paused->copyLinesFrom(*m_area.m_live);
        m_area.m_pausedCompanion->copyLinesFrom(*m_area.m_liveCompanion);
        for (LogView* w : {m_area.m_paused, m_area.m_pausedCompanion}) {
            w->appendPlainText(QString());
            w->appendPlainText(kStopLine);
        }
    } else {
        m_paused = false;
        m_bar.StartStop->setText(QStringLiteral("||"));
        m_bar.AddWindow->setEnabled(true);
        m_area.m_paused->hide();
        m_area.m_pausedCompanion->hide();
        m_area.m_live->show();
        m_area.m_liveCompanion->setVisible(m_arrangement.addWindows);
    }
    m_bar.StartStop->setEnabled(true);
}

// Empties all four windows, live and paused.
void LogViews::BTLogClick() {
    clearLiveWindows();
    m_area.m_paused->clear();
    m_area.m_pausedCompanion->clear();
}

void LogViews::relayout() {
    emit arrangementChanged(m_arrangement);
}

void LogViews::AddWindowClick() {
    // AddWindow is disabled while paused, so this runs only with the live pair in use. All four
    // windows are hidden, the layout is redone through arrangementChanged, and then only the live
    // windows that belong to the new arrangement are shown.
    for (LogView* w :
         {m_area.m_live, m_area.m_liveCompanion, m_area.m_paused, m_area.m_pausedCompanion})
        w->hide();
    if (m_arrangement.addWindows) {
        setOpenMark(m_bar.AddWindow, false);
        m_arrangement.addWindows = false;
        relayout();
        m_area.m_live->show();
    } else {
        setOpenMark(m_bar.AddWindow, true);
        m_arrangement.addWindows = true;
        relayout();
        m_area.m_live->show();
        m_area.m_liveCompanion->show();
    }
}

void LogViews::MonDialogClick() {
    // The caption reads "D" while the Monitor-Dialog mode is on and "M" while it is off.
    const bool entering = !m_arrangement.monitorDialog;
    m_bar.MonDialog->setText(entering ? QStringLiteral("D") : QStringLiteral("M"));
    m_arrangement.monitorDialog = entering;
    relayout();
}

void LogViews::MainWindowDblClick() {
    m_area.m_live->setToolTip(QString());
    MonDialogClick();
}

void LogViews::SecondWindowDblClick() {
    m_area.m_paused->setToolTip(QString());
    MonDialogClick();
}

void LogViews::setFilterHints() {
    const QString text = m_bar.FiltrLog->text();
    // Both mode tooltips quote the filter text as it is at this moment.
    m_bar.RBCapt->setToolTip(QStringLiteral("Stopping the log when receiving\"") + text +
                             QLatin1Char('"'));
    m_bar.RBOut->setToolTip(QStringLiteral("Display only messages with \"") + text +
                            QLatin1Char('"'));
}

void LogViews::FiltrLogClick() {
    // The yellow background marks the filter line as in use.
    Colours::setInputBackground(m_bar.FiltrLog, Colours::kYellow);
    setFilterHints();
}

void LogViews::FiltrLogExit() {
    // Leaving the filter line empty removes the yellow; leaving it with text keeps the yellow and
    // refreshes the tooltips.
    if (!m_bar.FiltrLog->text().isEmpty())
        FiltrLogClick();
    else
        Colours::resetInputBackground(m_bar.FiltrLog);
}

void LogViews::RBCaptClick() {
    // Choosing a filter mode moves the focus to the filter line.
    m_bar.FiltrLog->setFocus();
    Colours::setInputBackground(m_bar.FiltrLog, Colours::kYellow);
}

void LogViews::RBOutClick() {
    RBCaptClick();
}

bool LogViews::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_area.m_live->viewport()) {
            MainWindowDblClick();
            // Returning true keeps the text window from also handling the double-click.
            return true;
        }
        if (watched == m_area.m_paused->viewport()) {
            SecondWindowDblClick();
            return true;
        }
    } else if (watched == m_bar.FiltrLog) {
        if (event->type() == QEvent::MouseButtonPress)
            FiltrLogClick();
        else if (event->type() == QEvent::FocusOut)
            FiltrLogExit();
    }
    // Events on the filter line are never consumed, so it still handles presses and focus changes
    // itself.
    return false;
}
