#pragma once

#include "SendMode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The shared state of the terminal under its own names, with the values it has
// before any stored file is read. A value owned by one unit lives only there: the
// port itself (open or not) in SerialLink, the packet statistics (RxPackets, MinGap,
// MaxGap) in the receiver's RxStatistics, the command file's place (CmdIndex,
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
    std::int64_t TxBytes = 0;
    std::int64_t RxBytes = 0;
    std::int32_t TxPackets = 0;
    std::int32_t TimeRx = 0;
    std::int64_t RxChars = 0;
    int LogPaused = 0;
    int MonitorDialog = 0;
    bool AddWindows = false;
    bool StatsShown = false;
    std::int32_t LogFontSize = 9;
    int LogFileActive = 0;
    bool LogFileOpen = false;
    bool LogToFile = false;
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
    // The caption of StaticText3.
    QString byteCounters() const {
        return QStringLiteral("TX: %1 RX: %2").arg(TxBytes).arg(RxBytes);
    }
};
