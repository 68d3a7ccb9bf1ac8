#pragma once

#include "CmdListStore.h"

#include <QString>

#include <optional>

// The texts of a row as the window's edit lines hold them: rows are sent as they stand,
// stored or not, so the window supplies them.
class CmdRowLines {
public:
    virtual ~CmdRowLines() = default;
    virtual QString command(int row) const = 0;
    virtual QString tail(int row) const = 0;
    virtual QString pauseText(int row) const = 0;
};

// One command for the window to hand to sendBytes.
struct CmdListSend {
    int list = 0;
    int row = 0;
    QString command;
    QString tail;
    bool hex = false;
};

// What one operation asks of the window, in this order: give restoreRow its normal
// colours, show ShownList when showList is set, transmit send (its lines yellow while it
// goes, lime after), set the Timeout text, then show message and error modally.
struct CmdListStep {
    bool portError = false;     // show the port-error window; nothing else changed
    bool showList = false;      // UpdateListCmd for the store's ShownList
    bool highlightList = false; // NumListEdit and NameList yellow: a mode choice moved the list
    int restoreRow = 0;         // 0 = none
    std::optional<CmdListSend> send;
    std::optional<QString> timeoutText;
    QString message; // an end message
    QString error;   // a conversion error
};

// The sequenced sending of the command list window as a state machine. It neither sends
// nor reads a clock: times are milliseconds of a monotonic clock, passed in, that start
// above 0 (the first automatic send waits for a time past 0).
//
// A window drives it so: the buttons and mode choices call the operations below; while
// running() it calls TimerSendTimer every 5 ms (or at nextDeadline()), stops its timer
// while it transmits an automatic send and calls transmitted() after it; TimerCntTimer
// runs once a second while the window is open.
class CmdListEngine {
public:
    static constexpr const char* ManualListSent = "The entire list of teams has been sent!";
    static constexpr const char* ManualAllSent = "All team lists have been sent!";
    static constexpr const char* AutoListSent = "The whole list of the commands has been sent!";
    static constexpr const char* AutoAllSent = "All lists of the commands have been sent!";

    CmdListEngine(CmdListStore& store, const CmdRowLines& lines);

    // The settings as loading found them; choosing Auto comes first, as the file applies
    // the mode before Cyclic and All Lists.
    CmdListStep applyLoaded(const CmdListSettings& settings);

    CmdListStep ButtonCmdClick(int row, bool portIsOpen); // ">>>" of a row
    CmdListStep Button33Click(bool portIsOpen);           // ">": a step, or start/pause
    CmdListStep TimerSendTimer(qint64 now);
    // The automatic send of the last tick has been transmitted: its pause runs from now.
    void transmitted(qint64 now);
    CmdListStep RBModeAutoClick();
    CmdListStep RBModeManualClick();
    void isRoundClick(bool checked);
    void isAllListClick(bool checked);
    // Enter in Timeout: sets the remaining pause, or puts it back into an empty line.
    CmdListStep TimeoutEnter(const QString& text, qint64 now);
    static bool TimeoutAcceptsKey(qsizetype currentLength, QChar key);
    // The caption of StatText.
    QString TimerCntTimer(qint64 now);
    void BTResetStatClick();

    // TimerSend off: closing the window, saving, a command being edited.
    void stopRun() { m_running = false; }
    // The port was closed: the run stops and the list can be changed again.
    void portClosed() {
        m_running = false;
        m_navigation = true;
    }
    void hideTimeout() { m_timeoutVisible = false; }
    // Another list chosen with "<<<" or ">>>": ">" starts again at its row 1.
    void resetManualPos() { m_manualPos = 1; }

    bool autoMode() const { return m_auto; }
    bool running() const { return m_running; }
    QString Button33Caption() const {
        return m_running ? QStringLiteral("||") : QStringLiteral(">");
    }
    bool listNavigationEnabled() const { return m_navigation; } // ListPrev, ListNext, NumListEdit
    bool timeoutVisible() const { return m_timeoutVisible; }
    int timeoutRow() const { return m_timeoutRow; } // the pause line Timeout covers
    // The first time at which a tick can send or end the list; earlier ticks only count down.
    std::optional<qint64> nextDeadline() const;
    CmdListSettings settings() const { return {!m_auto, m_auto, m_cyclic, m_allLists}; }

    int ManualPos() const { return m_manualPos; }
    qint64 DueTime() const { return m_dueTime; }
    int LastSentRow() const { return m_lastSentRow; }
    int SentCount() const { return m_sentCount; }

private:
    enum class End { Continue, Stop };
    bool enabled(int row) const;
    QString pauseText(const CmdListStep& step, int row) const;
    void sendRow(CmdListStep& step, int row);
    void sendNext(CmdListStep& step);
    void moveTo(CmdListStep& step, int list);
    End endOfList(CmdListStep& step, const char* oneList, const char* allLists);
    bool chooseFirstList(CmdListStep& step);

    CmdListStore& m_store;
    const CmdRowLines& m_lines;
    bool m_auto = false;
    bool m_cyclic = false;
    bool m_allLists = false;
    bool m_running = false;
    bool m_navigation = true;
    bool m_timeoutVisible = false;
    int m_timeoutRow = 0;
    int m_manualPos = 1;
    int m_autoPos = 1;
    qint64 m_dueTime = 0;
    std::optional<int> m_pendingPause;
    int m_lastSentRow = 0;
    int m_sentCount = 0;
    int m_prevCount = 0;
    qint64 m_prevTime = 0;
};
