#pragma once

#include <QtGlobal>

// The fixed paces of the program and the bounds of the live log, each named once.
namespace Pace {

// "Send File..." puts one chunk on the line per tick.
inline constexpr int kFileSendTickMs = 1;
// ... and as many more as the port takes within this slice of the event loop.
inline constexpr int kFileSendSliceMs = 8;
// With AutoConn on, the link is checked (and reopened when lost) this often.
inline constexpr int kLinkCheckMs = 1000;
// The command list's countdown to the next command shows whole seconds.
inline constexpr int kCountdownTickMs = 1000;

} // namespace Pace

// The live log windows are cleared rather than grown without bound: as packets are shown,
// past kMaxRxCharsShown received characters, and before a send past either of the other two.
namespace LiveLogBounds {

inline constexpr qint64 kMaxRxCharsShown = 1500000;
inline constexpr int kMaxLinesBeforeSend = 10000;
inline constexpr qint64 kMaxRxCharsBeforeSend = 1000000;

} // namespace LiveLogBounds
