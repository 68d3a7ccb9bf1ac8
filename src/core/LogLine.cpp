/*
 * Builds, as 8-bit text, the time and byte-count prefix that log lines begin with.
 */
#include "LogLine.h"
#include <cstdio>

namespace LogLine {

QByteArray timeStamp(const QTime& time) {
    char buf[16];
    // snprintf returns the count it wrote, so the array takes the 12 characters and no terminator.
    // For example, 9:05:03.007 gives "09:05:03:007".
    const int n = std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%03d", time.hour(), time.minute(),
                                time.second(), time.msec());
    return QByteArray(buf, n);
}

QByteArray prefix(Direction direction, bool withTime, const QTime& time, bool withCount,
                  qint64 byteCount) {
    QByteArray out;
    if (withTime) {
        out += " [ ";
        out += timeStamp(time);
        out += direction == Direction::Sent ? " > ] " : " < ] ";
    }
    if (withCount) {
        out += " [ ";
        out += QByteArray::number(byteCount);
        out += " ] ";
    }
    return out;
}

} // namespace LogLine
