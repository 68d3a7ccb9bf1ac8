#pragma once

#include "SendMode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The shared state of the terminal under its own names, with the values it has
// before any stored file is read. A value owned by one unit lives only there: the
// port (open or not), the byte and packet counters, the packet statistics and the
// log file (open or not) in the Session, the command file's place (CmdIndex,
// AllSentPending) in CommandFileSequence and PeriodLastSend in PeriodicSchedule.
struct TerminalState {
    bool ScanQuiet = false;
    int Connected = 0; // the user connected; "Disconnect" is shown
    bool HexMode = false;
    SendMode Mode = SendMode::Manual;
    bool CmdFileMode = false;
    bool HistoryRefresh = false;
    bool SendBusy = false;
    bool FileSending = false;
    std::int32_t TimeRx = 0;
    std::int64_t RxChars = 0;
    int LogPaused = 0;
    int MonitorDialog = 0;
    bool AddWindows = false;
    bool StatsShown = false;
    std::int32_t LogFontSize = 9;
    int LogFileActive = 0;
    QString LogFileName;
    QString LogNamePrefix;
    bool SentLogOpen = false;
    bool CmdListOpen = false;
    std::int32_t CurrentList = 1;
    bool StartupDone = false;

    bool ModeManual() const { return Mode == SendMode::Manual; }
    bool ModeWhenChoosing() const { return Mode == SendMode::WhenChoosing; }
    bool ModeAfterAnswer() const { return Mode == SendMode::AfterAnswer; }
    bool ModePeriodic() const { return Mode == SendMode::Periodic; }
};
