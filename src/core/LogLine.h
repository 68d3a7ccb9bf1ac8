#pragma once

#include <QByteArray>
#include <QTime>

// The prefix shared by every logged line and its companion line.
namespace LogLine {

enum class Direction { Sent, Received };

// " [ hh:mm:ss:zzz > ] " (or "< ]" for received data) when withTime,
// then " [ count ] " when withCount.
QByteArray prefix(Direction direction, bool withTime, const QTime& time, bool withCount,
                  qint64 byteCount);

// "hh:mm:ss:zzz"
QByteArray timeStamp(const QTime& time);

} // namespace LogLine
