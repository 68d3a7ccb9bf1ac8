/*
 * Receives XMODEM, XMODEM-1K and YMODEM as a state machine driven by receive() and tick(). m_stage
 * moves through five stages: Prompting ('C' or NAK until the sender starts), AwaitHeader (between
 * blocks), InBlock (collecting one block), Purging (letting a damaged block's rest pass before the
 * NAK) and Over. onBlock checks each complete block and passes it to acceptHeaderBlock for
 * YMODEM's block 0 or to acceptDataBlock. File contents leave only as Data events through
 * report(). Every stage change sets m_deadline, and the owner must call tick() when that deadline
 * is reached.
 */
#include "XmodemReceiver.h"

#include "Pace.h"
#include "XmodemBlock.h"

#include <algorithm>

using namespace XmodemBlock;

XmodemReceiver::XmodemReceiver(BlockProtocol protocol) : m_protocol(protocol) {
    // YMODEM opens with block 0, which is the file header, and XMODEM opens with block 1.
    m_expected = ymodem() ? 0 : 1;
}

QByteArray XmodemReceiver::begin(qint64 now) {
    m_prompts = 0;
    return prompt(now);
}

QByteArray XmodemReceiver::prompt(qint64 now) {
    m_stage = Stage::Prompting;
    // YMODEM is CRC only; an XMODEM sender that never answers 'C' may know the checksum only.
    if (!ymodem() && !m_started && m_prompts >= TransferPace::kCrcPrompts)
        m_crc = false;
    ++m_prompts;
    m_deadline = now + (m_crc ? TransferPace::kCrcPromptMs : TransferPace::kBlockWaitMs);
    return QByteArray(1, m_crc ? kCrcPrompt : kNak);
}

QByteArray XmodemReceiver::receive(QByteArrayView bytes, qint64 now) {
    QByteArray out;
    for (const char c : bytes) {
        switch (m_stage) {
        // After the end, the rest of the input is dropped.
        case Stage::Over:
            return out;
        case Stage::Purging:
            // Every byte that arrives while purging pushes the deadline out, so the NAK goes only
            // after kPurgeQuietMs of silence.
            m_deadline = now + TransferPace::kPurgeQuietMs;
            break;
        case Stage::InBlock:
            // m_block holds the number, its complement, the payload and the check; the SOH or STX
            // byte is not stored.
            m_block += c;
            m_deadline = now + TransferPace::kCharWaitMs;
            if (m_block.size() == blockLength())
                out += onBlock(now);
            break;
        case Stage::Prompting:
        case Stage::AwaitHeader:
            out += onHeaderByte(c, now);
            break;
        }
    }
    return out;
}

QByteArray XmodemReceiver::onHeaderByte(char c, qint64 now) {
    if (c == kCan) {
        // Only two CANs in a row cancel the transfer. Any other byte resets the count, so a single
        // noise CAN does nothing.
        if (++m_cans >= 2)
            return fail(TransferFailure::CancelledByPeer,
                        QStringLiteral("cancelled by the sender"));
        return {};
    }
    m_cans = 0;
    if (c == kSoh || c == kStx) {
        m_blockSize = c == kStx ? kLong : kShort;
        m_block.clear();
        m_stage = Stage::InBlock;
        m_deadline = now + TransferPace::kCharWaitMs;
        return {};
    }
    // In YMODEM an EOT counts only inside a file; one arriving between files falls through as
    // noise.
    if (c == kEot && (m_inFile || !ymodem())) {
        // YMODEM refuses the first EOT: a lone noise byte must not end a file.
        if (ymodem() && !m_eotRefused) {
            m_eotRefused = true;
            m_deadline = now + TransferPace::kBlockWaitMs;
            return QByteArray(1, kNak);
        }
        return endFile(now);
    }
    // Anything else between blocks is line noise (or the echo of a terminal that was not
    // raw yet).
    return {};
}

QByteArray XmodemReceiver::endFile(qint64 now) {
    // An XMODEM transfer may open with EOT, and then Started is reported here.
    if (!m_started) {
        m_started = true;
        report(TransferEvent{TransferEvent::Kind::Started,
                             QStringLiteral("XMODEM") + (m_crc ? " with CRC" : " with checksum")});
    }
    // An empty XMODEM file: the EOT is its only sign.
    beginXmodemFile();
    TransferEvent end{TransferEvent::Kind::FileEnd};
    end.file = m_file;
    report(end);
    // XMODEM ends with its single file. YMODEM clears the per-file state, keeping m_started and
    // m_blocks, and prompts for the next block 0.
    if (!ymodem()) {
        m_stage = Stage::Over;
        report(TransferEvent{TransferEvent::Kind::Finished});
        return QByteArray(1, kAck);
    }
    m_inFile = false;
    m_fileBegun = false;
    m_eotRefused = false;
    m_expected = 0;
    m_errors = 0;
    m_prompts = 0;
    m_bytes = 0;
    m_file = {};
    return QByteArray(1, kAck) + prompt(now);
}

void XmodemReceiver::beginXmodemFile() {
    // Only XMODEM reports FileBegin here, with no name or size, and m_fileBegun keeps it to once.
    // YMODEM reports FileBegin from block 0.
    if (ymodem() || m_fileBegun)
        return;
    m_fileBegun = true;
    report(TransferEvent{TransferEvent::Kind::FileBegin});
}

QByteArray XmodemReceiver::onBlock(qint64 now) {
    const quint8 number = quint8(m_block[0]);
    // The number and its complement must agree, for example 0x03 with 0xFC.
    if (quint8(~number) != quint8(m_block[1]))
        return refuse(QStringLiteral("damaged block number"), now);
    const QByteArrayView payload = QByteArrayView(m_block).sliced(2, m_blockSize);
    const QByteArrayView check = QByteArrayView(m_block).sliced(2 + m_blockSize);
    const bool good = m_crc ? crc16(payload) == (quint16(quint8(check[0])) << 8 | quint8(check[1]))
                            : checksum(payload) == quint8(check[0]);
    if (!good)
        return refuse(QStringLiteral("bad %1 in block %2")
                          .arg(m_crc ? QStringLiteral("CRC") : QStringLiteral("checksum"))
                          .arg(number),
                      now);
    // A block numbered one below the expected one is a repeat: with block 5 due, block 4 arriving
    // again is ACKed and not stored. The m_inFile or m_blocks condition keeps a first block 0 in
    // XMODEM from counting as a repeat; it is out of sequence instead.
    if (number == quint8(m_expected - 1) && (m_inFile || m_blocks > 0)) {
        // Our ACK was lost and the sender repeats itself; a repeated block 0 also wants
        // its 'C' again.
        ++m_retries;
        report(TransferEvent{TransferEvent::Kind::Retry,
                             QStringLiteral("block %1 came twice").arg(number)});
        m_stage = Stage::AwaitHeader;
        m_deadline = now + TransferPace::kBlockWaitMs;
        // A repeated block 0 means the sender missed our ACK and 'C', so both go again.
        if (ymodem() && number == 0)
            return QByteArray(1, kAck) + QByteArray(1, kCrcPrompt);
        return QByteArray(1, kAck);
    }
    // A block out of sequence is not retried: it ends the transfer.
    if (number != m_expected)
        return fail(TransferFailure::OutOfSequence,
                    QStringLiteral("block %1 came where %2 was due").arg(number).arg(m_expected));
    if (!m_started) {
        m_started = true;
        QString variant = ymodem() ? QStringLiteral("YMODEM") : QStringLiteral("XMODEM");
        if (!ymodem())
            variant += m_crc ? QStringLiteral(" with CRC") : QStringLiteral(" with checksum");
        report(TransferEvent{TransferEvent::Kind::Started, variant});
    }
    // A good block resets the run of errors, while m_retries keeps the total for progress.
    m_errors = 0;
    if (ymodem() && !m_inFile)
        return acceptHeaderBlock(payload, now);
    return acceptDataBlock(payload, now);
}

QByteArray XmodemReceiver::acceptHeaderBlock(QByteArrayView payload, qint64 now) {
    const Header h = parseHeader(payload);
    // A block 0 with an empty name ends the batch: it is ACKed and the transfer finishes.
    if (h.name.isEmpty()) {
        m_stage = Stage::Over;
        report(TransferEvent{TransferEvent::Kind::Finished});
        return QByteArray(1, kAck);
    }
    m_file = {h.name, {}, h.size, h.modified};
    m_inFile = true;
    m_expected = 1;
    m_bytes = 0;
    TransferEvent begin{TransferEvent::Kind::FileBegin};
    begin.file = m_file;
    report(begin);
    m_stage = Stage::AwaitHeader;
    m_deadline = now + TransferPace::kBlockWaitMs;
    // The ACK is followed by 'C', which asks for the file's data blocks under CRC.
    return QByteArray(1, kAck) + QByteArray(1, kCrcPrompt);
}

QByteArray XmodemReceiver::acceptDataBlock(QByteArrayView payload, qint64 now) {
    beginXmodemFile();
    // Where the size is known the padding of the last block is not part of the file.
    qsizetype keep = payload.size();
    if (m_file.size >= 0)
        keep = qsizetype(std::clamp<qint64>(m_file.size - m_bytes, 0, payload.size()));
    TransferEvent data{TransferEvent::Kind::Data};
    data.data = payload.first(keep).toByteArray();
    report(data);
    m_bytes += keep;
    ++m_blocks;
    ++m_expected;
    m_stage = Stage::AwaitHeader;
    m_deadline = now + TransferPace::kBlockWaitMs;
    return QByteArray(1, kAck);
}

QByteArray XmodemReceiver::refuse(const QString& why, qint64 now) {
    ++m_retries;
    // m_errors counts failures in a row and fails the transfer at kMaxRetries.
    if (++m_errors >= TransferPace::kMaxRetries)
        return fail(TransferFailure::TooManyRetries,
                    QStringLiteral("too many retries: %1").arg(why));
    report(TransferEvent{TransferEvent::Kind::Retry, why});
    // No NAK is sent yet. Purging first absorbs the rest of the damaged block, and tick() sends
    // the NAK once the line is quiet.
    m_stage = Stage::Purging;
    m_deadline = now + TransferPace::kPurgeQuietMs;
    return {};
}

QByteArray XmodemReceiver::refuseQuiet(const QString& why, qint64 now) {
    const QByteArray out = refuse(why, now);
    // If refuse() failed the transfer, its cancel bytes are returned unchanged.
    if (m_stage != Stage::Purging)
        return out;
    // The line is quiet already: no need to wait for it.
    m_stage = Stage::AwaitHeader;
    m_deadline = now + TransferPace::kBlockWaitMs;
    return QByteArray(1, kNak);
}

QByteArray XmodemReceiver::tick(qint64 now) {
    // Nothing is due before the deadline that the last step set.
    if (m_stage == Stage::Over || now < m_deadline)
        return {};
    switch (m_stage) {
    case Stage::Prompting:
        // After kMaxRetries prompts the wait ends. It is NoStart when no block ever came, and
        // TooManyRetries when YMODEM is waiting between files.
        if (m_prompts >= TransferPace::kMaxRetries)
            return fail(m_started ? TransferFailure::TooManyRetries : TransferFailure::NoStart,
                        QStringLiteral("time-out waiting for the sender"));
        if (m_prompts > 0) {
            ++m_retries;
            report(TransferEvent{TransferEvent::Kind::Retry,
                                 QStringLiteral("no answer from the sender")});
        }
        return prompt(now);
    case Stage::Purging:
        // The damaged block is gone from the line: now the refusal.
        m_stage = Stage::AwaitHeader;
        m_deadline = now + TransferPace::kBlockWaitMs;
        return QByteArray(1, kNak);
    case Stage::InBlock:
        return refuseQuiet(QStringLiteral("time-out inside block %1").arg(m_expected), now);
    case Stage::AwaitHeader:
        return refuseQuiet(QStringLiteral("time-out waiting for block %1").arg(m_expected), now);
    case Stage::Over:
        break;
    }
    return {};
}

QByteArray XmodemReceiver::cancel(TransferFailure why, const QString& text) {
    if (m_stage == Stage::Over)
        return {};
    return fail(why, text);
}

QByteArray XmodemReceiver::fail(TransferFailure why, const QString& text) {
    m_stage = Stage::Over;
    TransferEvent failed{TransferEvent::Kind::Failed, text};
    failed.failure = why;
    report(failed);
    // A cancel by the peer gets no CAN back; every other failure sends the cancel burst.
    return why == TransferFailure::CancelledByPeer ? QByteArray() : cancelBytes();
}

std::optional<qint64> XmodemReceiver::deadline() const {
    if (m_stage == Stage::Over)
        return std::nullopt;
    return m_deadline;
}

TransferProgress XmodemReceiver::progress() const {
    // total stays -1 for XMODEM and for a YMODEM header that carried no size.
    return {m_bytes, m_file.size, m_blocks, m_retries};
}
