#include "receive/LogViews.h"

#include "core/CodePage.h"
#include "core/DisplayLines.h"
#include "core/Pace.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/FrameClock.h"
#include "ui/MainControls.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/LogView.h"
#include "ui/OpenMark.h"
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kStopLine = QStringLiteral(">>>>>>>>>> STOP <<<<<<<<<<");
} // namespace

LogViews::LogViews(MainControls& controls, Session& session, FrameClock& frames, QObject* parent)
    : QObject(parent), ui(controls), m_session(session), m_frames(frames) {
    connect(&frames, &FrameClock::frame, this, &LogViews::flushPending);

    connect(ui.StartStop, &QPushButton::clicked, this, &LogViews::StartStopClick);
    connect(ui.BTLog, &QPushButton::clicked, this, &LogViews::BTLogClick);
    connect(ui.AddWindow, &QPushButton::clicked, this, &LogViews::AddWindowClick);
    connect(ui.MonDialog, &QPushButton::clicked, this, &LogViews::MonDialogClick);
    connect(ui.RBCapt, &QRadioButton::clicked, this, &LogViews::RBCaptClick);
    connect(ui.RBOut, &QRadioButton::clicked, this, &LogViews::RBOutClick);
    for (LogView* w : {ui.MainWindow, ui.SecondWindow})
        w->viewport()->installEventFilter(this);
    ui.FiltrLog->installEventFilter(this);
    connect(&session, &Session::lineLogged, this, &LogViews::MemoUpd);
    connect(&session, &Session::filterMatched, this, &LogViews::PauseLog);
    // The bound is kept as the characters come, not a frame later: a fast stream would
    // otherwise hold a frame's worth of text beyond it in memory.
    connect(&session, &Session::packetLogged, this, [this](qsizetype logChars) {
        countReceived(logChars);
        keepWithinBounds();
    });
    // The filter is matched against the 8-bit log line; encode it once per edit (and per
    // change of code page), not per line.
    const auto setFilter = [&session, this] {
        session.setFilter(Charsets::encode(session.options().charset, ui.FiltrLog->text()));
    };
    setFilter();
    connect(ui.FiltrLog, &QLineEdit::textChanged, &session, setFilter);
    connect(&session, &Session::charsetChanged, this, setFilter);
    const auto filterMode = [](bool capt) {
        return capt ? FilterMode::StopOnMatch : FilterMode::OnlyMatching;
    };
    session.setFilterMode(filterMode(ui.RBCapt->isChecked()));
    connect(ui.RBCapt, &QRadioButton::toggled, &session,
            [&session, filterMode](bool capt) { session.setFilterMode(filterMode(capt)); });
}

QString LogViews::displayText(const QByteArray& line, Charset charset) {
    return DisplayLines::joined(line, charset);
}

void LogViews::MemoUpd(const QByteArray& logLine, const QByteArray& otherLine) {
    // Kept as the session made them until the frame: a fast stream passes the bound of
    // the live log several times a frame, and what it clears is never decoded.
    m_pending.push_back({logLine, otherLine, m_session.options().charset});
    m_frames.request();
}

void LogViews::flushPending() {
    for (PendingLine& p : m_pending) {
        DisplayLines::split(p.logLine, p.charset,
                            [this](QString line) { ui.MainWindow->addLine(std::move(line)); });
        DisplayLines::split(p.otherLine, p.charset,
                            [this](QString line) { ui.MainWindowAdd->addLine(std::move(line)); });
        // Given up as soon as decoded, so a frame's bytes and characters are not held
        // together.
        p.logLine = QByteArray();
        p.otherLine = QByteArray();
    }
    dropPending();
    const bool filled = ui.MainWindow->settle();
    const bool filledAdd = ui.MainWindowAdd->settle();
    m_frames.setCrowded(filled || filledAdd);
}

void LogViews::dropPending() {
    m_pending.clear();
    m_pendingLines = 0;
    m_pendingCounted = 0;
}

void LogViews::clearLiveWindows() {
    m_rxChars = 0;
    dropPending();
    ui.MainWindow->clear();
    ui.MainWindowAdd->clear();
}

void LogViews::keepWithinBounds() {
    if (m_rxChars > LiveLogBounds::kMaxRxCharsShown)
        clearLiveWindows();
}

void LogViews::makeRoomForSend() {
    if (mainWindowLines() > LiveLogBounds::kMaxLinesBeforeSend ||
        m_rxChars > LiveLogBounds::kMaxRxCharsBeforeSend)
        clearLiveWindows();
}

int LogViews::mainWindowLines() const {
    const int shown = ui.MainWindow->isEmpty() ? 0 : ui.MainWindow->blockCount();
    // Only what came since the last question is counted: a send asks before each line.
    for (; m_pendingCounted < m_pending.size(); ++m_pendingCounted)
        m_pendingLines += int(DisplayLines::count(m_pending[m_pendingCounted].logLine));
    return shown + m_pendingLines;
}

void LogViews::PauseLog() {
    if (!m_paused)
        StartStopClick();
}

void LogViews::StartStopClick() {
    ui.StartStop->setEnabled(false);
    if (!m_paused) {
        flushPending();
        m_paused = true;
        ui.StartStop->setText(QStringLiteral(">"));
        ui.AddWindow->setEnabled(false);
        ui.MainWindow->hide();
        ui.MainWindowAdd->hide();
        ui.SecondWindow->show();
        ui.SecondWindowAdd->setVisible(m_arrangement.addWindows);
        ui.SecondWindow->copyLinesFrom(*ui.MainWindow);
        ui.SecondWindowAdd->copyLinesFrom(*ui.MainWindowAdd);
        for (LogView* w : {ui.SecondWindow, ui.SecondWindowAdd}) {
            w->appendPlainText(QString());
            w->appendPlainText(kStopLine);
        }
    } else {
        m_paused = false;
        ui.StartStop->setText(QStringLiteral("||"));
        ui.AddWindow->setEnabled(true);
        ui.SecondWindow->hide();
        ui.SecondWindowAdd->hide();
        ui.MainWindow->show();
        ui.MainWindowAdd->setVisible(m_arrangement.addWindows);
    }
    ui.StartStop->setEnabled(true);
}

void LogViews::BTLogClick() {
    clearLiveWindows();
    ui.SecondWindow->clear();
    ui.SecondWindowAdd->clear();
}

void LogViews::relayout() {
    emit arrangementChanged(m_arrangement);
}

void LogViews::AddWindowClick() {
    for (LogView* w : {ui.MainWindow, ui.MainWindowAdd, ui.SecondWindow, ui.SecondWindowAdd})
        w->hide();
    if (m_arrangement.addWindows) {
        setOpenMark(ui.AddWindow, false);
        m_arrangement.addWindows = false;
        relayout();
        ui.MainWindow->show();
    } else {
        setOpenMark(ui.AddWindow, true);
        m_arrangement.addWindows = true;
        relayout();
        ui.MainWindow->show();
        ui.MainWindowAdd->show();
    }
}

void LogViews::MonDialogClick() {
    const bool entering = !m_arrangement.monitorDialog;
    ui.LogPanel->setVisible(!entering);
    ui.MainPanel->setVisible(!entering);
    ui.MonDialog->setText(entering ? QStringLiteral("D") : QStringLiteral("M"));
    m_arrangement.monitorDialog = entering;
    relayout();
}

void LogViews::MainWindowDblClick() {
    ui.MainWindow->setToolTip(QString());
    MonDialogClick();
}

void LogViews::SecondWindowDblClick() {
    ui.SecondWindow->setToolTip(QString());
    MonDialogClick();
}

void LogViews::setFilterHints() {
    const QString text = ui.FiltrLog->text();
    ui.RBCapt->setToolTip(QStringLiteral("Stopping the log when receiving\"") + text +
                          QLatin1Char('"'));
    ui.RBOut->setToolTip(QStringLiteral("Display only messages with \"") + text + QLatin1Char('"'));
}

void LogViews::FiltrLogClick() {
    Colours::setInputBackground(ui.FiltrLog, Colours::kYellow);
    setFilterHints();
}

void LogViews::FiltrLogExit() {
    if (!ui.FiltrLog->text().isEmpty())
        FiltrLogClick();
    else
        Colours::resetInputBackground(ui.FiltrLog);
}

void LogViews::RBCaptClick() {
    ui.FiltrLog->setFocus();
    Colours::setInputBackground(ui.FiltrLog, Colours::kYellow);
}

void LogViews::RBOutClick() {
    RBCaptClick();
}

bool LogViews::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == ui.MainWindow->viewport()) {
            MainWindowDblClick();
            return true;
        }
        if (watched == ui.SecondWindow->viewport()) {
            SecondWindowDblClick();
            return true;
        }
    } else if (watched == ui.FiltrLog) {
        if (event->type() == QEvent::MouseButtonPress)
            FiltrLogClick();
        else if (event->type() == QEvent::FocusOut)
            FiltrLogExit();
    }
    return false;
}
