#include "XmodemSender.h"

#include "Pace.h"
#include "XmodemBlock.h"

#include <algorithm>

using namespace XmodemBlock;

XmodemSender::XmodemSender(BlockProtocol protocol, std::vector<TransferFile> files)
    : m_protocol(protocol), m_files(std::move(files)) {
    for (TransferFile& f : m_files)
        f.size = f.data.size();
    // XMODEM carries one file and no name.
    if (!ymodem() && m_files.size() > 1)
        m_files.resize(1);
    if (m_files.empty())
        m_files.push_back({});
}

QByteArray XmodemSender::begin(qint64 now) {
    m_stage = Stage::AwaitStart;
    m_deadline = now + TransferPace::kStartWaitMs;
    return {};
}

QByteArray XmodemSender::receive(QByteArrayView bytes, qint64 now) {
    QByteArray out;
    for (const char c : bytes) {
        if (m_stage == Stage::Over)
            break;
        bool dropRest = false;
        out += onByte(c, now, dropRest);
        // A receiver that prompted more than once before we answered has its later prompts
        // still in this read: answering them would put a block twice on the line and shift
        // every ACK after it by one.
        if (dropRest)
            break;
    }
    return out;
}

QByteArray XmodemSender::onByte(char c, qint64 now, bool& dropRest) {
    if (c == kCan) {
        if (++m_cans >= 2)
            return fail(TransferFailure::CancelledByPeer,
                        QStringLiteral("cancelled by the receiver"));
        return {};
    }
    m_cans = 0;
    // Nothing the receiver says can be about a block it has not been sent yet.
    if (m_held) {
        if (m_quiet && c == kAck)
            m_deadline = now + quietMs();
        return {};
    }
    switch (m_stage) {
    case Stage::AwaitStart:
        if (c == kCrcPrompt || (c == kNak && !ymodem())) {
            m_crc = c == kCrcPrompt;
            dropRest = true;
            QString variant = ymodem() ? QStringLiteral("YMODEM")
                              : m_protocol == BlockProtocol::Xmodem1K && m_crc
                                  ? QStringLiteral("XMODEM-1K")
                                  : QStringLiteral("XMODEM");
            if (!ymodem())
                variant += m_crc ? QStringLiteral(" with CRC") : QStringLiteral(" with checksum");
            report(TransferEvent{TransferEvent::Kind::Started, variant});
            return startFile(now);
        }
        return {};
    case Stage::AwaitHeaderAck:
        if (c == kAck) {
            m_tries = 0;
            m_stage = Stage::AwaitDataStart;
            m_deadline = now + TransferPace::kBlockWaitMs;
            return {};
        }
        if (c == kNak)
            return resend(QStringLiteral("the receiver refused block 0"), now);
        return {};
    case Stage::AwaitDataStart:
        if (c == kCrcPrompt || c == kNak) {
            dropRest = true;
            return nextDataUnit(now);
        }
        return {};
    case Stage::AwaitNextFile:
        if (c == kCrcPrompt || c == kNak) {
            dropRest = true;
            if (m_fileIndex >= m_files.size())
                return sendNew(frame(0, header({}), true, '\0'), Stage::AwaitEndAck, now);
            return startFile(now);
        }
        return {};
    case Stage::AwaitAck:
        if (c == kAck) {
            const bool copies = m_tries > 0;
            if (!copies)
                m_roundTrip = now - m_sentAt;
            m_offset += m_unitBytes;
            ++m_blocks;
            ++m_number;
            m_tries = 0;
            QByteArray out = nextDataUnit(now);
            return copies ? holdUntilQuiet(now) : out;
        }
        // A 'C' here is a prompt that crossed our block on the line: answering it would send
        // the block twice and shift every later ACK by one. A lost block shows by time-out.
        if (c == kNak)
            return resend(QStringLiteral("the receiver refused block %1").arg(m_number), now);
        return {};
    case Stage::AwaitEotAck:
        if (c == kAck)
            return fileDone(now);
        // YMODEM receivers refuse the first EOT on purpose, to be sure it was no noise.
        if (c == kNak) {
            if (ymodem() && m_tries == 0) {
                ++m_tries;
                return hold(now);
            }
            return resend(QStringLiteral("the receiver refused the end of file"), now);
        }
        return {};
    case Stage::AwaitEndAck:
        if (c == kAck) {
            m_stage = Stage::Over;
            report(TransferEvent{TransferEvent::Kind::Finished});
            return {};
        }
        if (c == kNak)
            return resend(QStringLiteral("the receiver refused the end of the batch"), now);
        return {};
    case Stage::Over:
        return {};
    }
    return {};
}

QByteArray XmodemSender::startFile(qint64 now) {
    m_offset = 0;
    m_number = 1;
    m_tries = 0;
    m_unit.clear();
    TransferEvent begin{TransferEvent::Kind::FileBegin};
    begin.file = {file().name, {}, file().size, file().modified};
    report(begin);
    if (ymodem())
        return sendNew(frame(0, header(file()), true, '\0'), Stage::AwaitHeaderAck, now);
    return nextDataUnit(now);
}

QByteArray XmodemSender::nextDataUnit(qint64 now) {
    const qint64 left = file().size - m_offset;
    if (left <= 0) {
        m_unitBytes = 0;
        return sendNew(QByteArray(1, kEot), Stage::AwaitEotAck, now);
    }
    // A tail that fits a short block goes in one, so a receiver that keeps the padding gets
    // less of it.
    const bool big = m_crc && m_protocol != BlockProtocol::Xmodem && left > kShort;
    const qint64 count = std::min<qint64>(left, big ? kLong : kShort);
    m_unitBytes = count;
    const QByteArrayView part = QByteArrayView(file().data).sliced(m_offset, count);
    return sendNew(frame(m_number, part, m_crc), Stage::AwaitAck, now);
}

QByteArray XmodemSender::fileDone(qint64 now) {
    TransferEvent end{TransferEvent::Kind::FileEnd};
    end.file = {file().name, {}, file().size, file().modified};
    report(end);
    ++m_fileIndex;
    m_tries = 0;
    if (!ymodem()) {
        m_stage = Stage::Over;
        report(TransferEvent{TransferEvent::Kind::Finished});
        return {};
    }
    // The receiver asks for the next block 0 with 'C'; the batch ends with an empty one.
    m_unit.clear();
    m_number = 1;
    m_offset = 0;
    m_stage = Stage::AwaitNextFile;
    m_deadline = now + TransferPace::kBlockWaitMs;
    return {};
}

QByteArray XmodemSender::sendNew(QByteArray unit, Stage stage, qint64 now) {
    m_unit = std::move(unit);
    m_stage = stage;
    return hold(now);
}

QByteArray XmodemSender::resend(const QString& why, qint64 now) {
    ++m_retries;
    if (++m_tries >= TransferPace::kMaxRetries)
        return fail(TransferFailure::TooManyRetries,
                    QStringLiteral("too many retries: %1").arg(why));
    report(TransferEvent{TransferEvent::Kind::Retry, why});
    return hold(now);
}

bool XmodemSender::awaitingLastEnd() const {
    return (m_stage == Stage::AwaitEotAck && !ymodem()) || m_stage == Stage::AwaitEndAck;
}

// The answer to the very end comes at once or not at all (see kEndWaitMs).
qint64 XmodemSender::answerWait() const {
    return awaitingLastEnd() ? TransferPace::kEndWaitMs : TransferPace::kAnswerWaitMs;
}

QByteArray XmodemSender::hold(qint64 now) {
    if (m_turnaroundMs <= 0) {
        m_deadline = now + answerWait();
        m_sentAt = now;
        return m_unit;
    }
    m_held = true;
    m_deadline = now + m_turnaroundMs;
    return {};
}

// m_unit, just made, stays back until the receiver has said all it will of the copies of
// the block before it.
QByteArray XmodemSender::holdUntilQuiet(qint64 now) {
    m_held = true;
    m_quiet = true;
    m_deadline = now + quietMs();
    return {};
}

qint64 XmodemSender::quietMs() const {
    return TransferPace::kDuplicateQuietMs + 2 * m_roundTrip;
}

QByteArray XmodemSender::tick(qint64 now) {
    if (m_stage == Stage::Over || now < m_deadline)
        return {};
    if (m_held) {
        m_held = false;
        m_quiet = false;
        m_deadline = now + answerWait();
        m_sentAt = now;
        return m_unit;
    }
    if (m_stage == Stage::AwaitStart)
        return fail(TransferFailure::NoStart,
                    QStringLiteral("time-out waiting for the receiver to start"));
    // Every block of the file was confirmed; only the confirmation of its end is missing. A
    // receiver that ends at once may throw that last ACK away itself (lrzsz's flush their
    // output as they exit, and on a pseudo-terminal nothing waits for it to be read).
    if (awaitingLastEnd() && m_tries + 1 >= TransferPace::kEndTries) {
        ++m_retries;
        if (m_stage == Stage::AwaitEotAck) {
            TransferEvent end{TransferEvent::Kind::FileEnd};
            end.file = {file().name, {}, file().size, file().modified};
            report(end);
        }
        m_stage = Stage::Over;
        report(TransferEvent{TransferEvent::Kind::Finished,
                             QStringLiteral("the receiver did not confirm the end")});
        return {};
    }
    if (m_unit.isEmpty()) {
        // Waiting for a prompt with nothing of ours outstanding.
        ++m_retries;
        if (++m_tries >= TransferPace::kMaxRetries)
            return fail(TransferFailure::TooManyRetries,
                        QStringLiteral("too many retries: time-out waiting for the receiver"));
        report(TransferEvent{TransferEvent::Kind::Retry,
                             QStringLiteral("time-out waiting for the receiver")});
        m_deadline = now + TransferPace::kBlockWaitMs;
        return {};
    }
    return resend(QStringLiteral("time-out waiting for the receiver"), now);
}

QByteArray XmodemSender::cancel(TransferFailure why, const QString& text) {
    if (m_stage == Stage::Over)
        return {};
    return fail(why, text);
}

QByteArray XmodemSender::fail(TransferFailure why, const QString& text) {
    m_stage = Stage::Over;
    TransferEvent failed{TransferEvent::Kind::Failed, text};
    failed.failure = why;
    report(failed);
    // The peer has cancelled already; answering its CANs with ours is noise.
    return why == TransferFailure::CancelledByPeer ? QByteArray() : cancelBytes();
}

std::optional<qint64> XmodemSender::deadline() const {
    if (m_stage == Stage::Over)
        return std::nullopt;
    return m_deadline;
}

TransferProgress XmodemSender::progress() const {
    TransferProgress p;
    if (m_fileIndex < m_files.size()) {
        p.bytes = m_offset;
        p.total = file().size;
    }
    p.blocks = m_blocks;
    p.retries = m_retries;
    return p;
}
