#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTime>

// The received-data log line and its companion line for one packet. Both stay
// 8-bit, in the traffic's code page: the window decodes them, the log file writes
// them as they are.
namespace RxLogFormat {

struct Lines {
    QByteArray logLine;         // filtered, shown in MainWindow, written to the log file
    QByteArray otherLine;       // shown in MainWindowAdd
    qsizetype prefixLength = 0; // the time and count in front of both, the program's own
    // Nothing is logged: the packet held only LF bytes in ASCII mode, or nothing. A
    // packet that ends inside a UTF-8 character may have no text yet; its hexadecimal
    // line still shows its bytes.
    bool isEmpty() const { return logLine.isEmpty() && otherLine.isEmpty(); }
};

// In ASCII mode the character text is the log line and the hexadecimal text the
// companion; in HEX mode the reverse. The prefix (time stamp `closedAt` when
// withTime, the packet's byte count when withCount) goes in front of both.
Lines format(QByteArrayView packet, bool hexMode, bool withTime, const QTime& closedAt,
             bool withCount);
// The same with the character text taken from `text`, the packet as the code page shows
// it (in UTF-8 whole characters: one split by the packet's end belongs to the next
// packet's text). The hexadecimal text and the byte count are the packet's own.
Lines format(QByteArrayView packet, QByteArrayView text, bool hexMode, bool withTime,
             const QTime& closedAt, bool withCount);

} // namespace RxLogFormat
