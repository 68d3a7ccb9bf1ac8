#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTime>

// The received-data log line and its companion line for one packet. Both stay
// 8-bit: the window decodes them through CodePage, the log file writes them as
// they are.
namespace RxLogFormat {

struct Lines {
    QByteArray logLine;   // filtered, shown in MainWindow, written to the log file
    QByteArray otherLine; // shown in MainWindowAdd
    // Nothing is logged: the packet held only LF bytes in ASCII mode, or nothing.
    bool isEmpty() const { return logLine.isEmpty(); }
};

// In ASCII mode the character text is the log line and the hexadecimal text the
// companion; in HEX mode the reverse. The prefix (time stamp `closedAt` when
// withTime, the packet's byte count when withCount) goes in front of both.
Lines format(QByteArrayView packet, bool hexMode, bool withTime, const QTime& closedAt,
             bool withCount);

} // namespace RxLogFormat
