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

// The block transfers' waits and limits, as the peers on the other side of the line expect
// them: a sender gives its receiver a minute to start, a receiver prompts again after a few
// seconds of silence, and either side gives up on a block after ten tries.
namespace TransferPace {

// A sender waits this long for the receiver's first prompt.
inline constexpr qint64 kStartWaitMs = 60000;
// A receiver repeats its CRC prompt this often, and after kCrcPrompts unanswered ones
// falls back to checksum prompts (where the protocol has them), repeated every kBlockWaitMs.
inline constexpr qint64 kCrcPromptMs = 3000;
inline constexpr int kCrcPrompts = 3;
// The wait for the answer to a block, and for the next block.
inline constexpr qint64 kBlockWaitMs = 10000;
// A sender waits this long for the answer to a block before it sends the block again: longer
// than the receiver's own wait, so that a receiver that missed the block asks for it again
// (NAK) first and only one more copy goes out.
inline constexpr qint64 kAnswerWaitMs = 15000;
// A receiver confirms every whole copy of a block it reads, the second as a duplicate. After
// a block that went out twice is confirmed, the next one waits until no ACK has come for this
// long plus two of the block's round trips: a duplicate ACK taken for the next block's would
// put the sender one block ahead of the receiver for the rest of the file.
inline constexpr qint64 kDuplicateQuietMs = 1000;
// Inside a block the bytes come back to back; a gap this long means the rest is lost.
inline constexpr qint64 kCharWaitMs = 1000;
// After a damaged block the receiver waits until the line is this quiet before its NAK, so
// that the tail of the damaged block is not read as the start of the next.
inline constexpr qint64 kPurgeQuietMs = 1000;
// A sender lets this much pass between the receiver's answer and its next block. Receivers
// such as lrzsz's throw their input away right after writing an ACK or a prompt, so a block
// that comes back sooner (on a pseudo-terminal, or over a short USB round trip) is lost and
// costs a whole time-out. Times are whole milliseconds: 2 leaves at least one full one.
inline constexpr qint64 kTurnaroundMs = 2;
// Tries of one block (or prompts at the start) before the transfer ends.
inline constexpr int kMaxRetries = 10;
// The end of the last file is sent this often before a silent receiver is taken to have it:
// every block was confirmed by then.
inline constexpr int kEndTries = 3;
// ... each after this wait: a receiver acknowledges the end at once, and one that is gone
// (lrzsz's end as they acknowledge it) would otherwise hold the sender for half a minute.
inline constexpr qint64 kEndWaitMs = 1000;

} // namespace TransferPace
