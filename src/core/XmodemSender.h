#pragma once

#include "Pace.h"
#include "TransferMachine.h"

#include <vector>

// Sends files over XMODEM (one file), XMODEM-1K (one file) or YMODEM (a batch). The receiver
// starts it: NAK asks for checksum blocks (XMODEM only), 'C' for CRC. Every block waits for
// its ACK; a NAK or a silent receiver sends it again, up to the retry limit.
class XmodemSender : public TransferMachine {
public:
    XmodemSender(BlockProtocol protocol, std::vector<TransferFile> files);

    QByteArray begin(qint64 now) override;
    QByteArray receive(QByteArrayView bytes, qint64 now) override;
    QByteArray tick(qint64 now) override;
    QByteArray cancel(TransferFailure why, const QString& text) override;
    std::optional<qint64> deadline() const override;
    bool isOver() const override { return m_stage == Stage::Over; }
    TransferProgress progress() const override;
    // The pause between the receiver's answer and our next block (TransferPace::kTurnaroundMs);
    // 0 answers at once.
    void setTurnaround(qint64 ms) { m_turnaroundMs = ms; }

private:
    enum class Stage {
        AwaitStart,     // the receiver's first prompt
        AwaitHeaderAck, // YMODEM: the ACK of block 0
        AwaitDataStart, // YMODEM: the 'C' after block 0
        AwaitNextFile,  // YMODEM: the 'C' after a file's EOT, for the next block 0
        AwaitAck,       // the ACK of a data block
        AwaitEotAck,
        AwaitEndAck, // YMODEM: the ACK of the empty block 0 that ends the batch
        Over,
    };

    QByteArray onByte(char c, qint64 now, bool& dropRest);
    QByteArray sendNew(QByteArray unit, Stage stage, qint64 now);
    QByteArray resend(const QString& why, qint64 now);
    QByteArray hold(qint64 now);
    QByteArray holdUntilQuiet(qint64 now);
    qint64 quietMs() const;
    bool awaitingLastEnd() const;
    qint64 answerWait() const;
    QByteArray startFile(qint64 now);
    QByteArray nextDataUnit(qint64 now);
    QByteArray fileDone(qint64 now);
    QByteArray fail(TransferFailure why, const QString& text);
    const TransferFile& file() const { return m_files[m_fileIndex]; }
    bool ymodem() const { return m_protocol == BlockProtocol::Ymodem; }

    BlockProtocol m_protocol;
    std::vector<TransferFile> m_files;
    size_t m_fileIndex = 0;
    Stage m_stage = Stage::AwaitStart;
    bool m_crc = true;
    QByteArray m_unit;      // the last block (or EOT) sent, for a resend
    qint64 m_unitBytes = 0; // of the file's data in m_unit
    qint64 m_offset = 0;    // of the file's data confirmed
    quint8 m_number = 1;
    bool m_held = false;    // m_unit waits for the turnaround before it goes
    bool m_quiet = false;   // ... and for the duplicate ACKs of the last block to end
    qint64 m_sentAt = 0;    // when m_unit last went out
    qint64 m_roundTrip = 0; // of the last block confirmed at its first try
    qint64 m_turnaroundMs = TransferPace::kTurnaroundMs;
    int m_tries = 0;
    int m_cans = 0;
    qint64 m_deadline = 0;
    int m_blocks = 0;
    int m_retries = 0;
};
