#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

enum class SendMode : std::uint8_t { Manual = 1, WhenChoosing = 2, AfterAnswer = 3, Periodic = 4 };

// The shared state of the terminal under its own names, with the values it has
// before any stored file is read. The port itself (open or not) lives in SerialLink,
// the gap statistics (MinGap, MaxGap) in the receiver's RxStatistics.
struct TerminalState {
    bool ScanQuiet = false;
    int Connected = 0; // the user connected; "Disconnect" is shown
    bool HexMode = false;
    SendMode Mode = SendMode::Manual;
    bool CmdFileMode = false;
    bool HistoryRefresh = false;
    std::uint32_t CmdIndex = 0;
    bool AllSentPending = false;
    std::int64_t PeriodLastSend = 0;
    bool SendBusy = false;
    bool FileSending = false;
    std::int64_t TxBytes = 0;
    std::int64_t RxBytes = 0;
    std::int32_t TxPackets = 0;
    std::int32_t RxPackets = 0;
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
};
