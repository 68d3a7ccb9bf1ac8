#pragma once

#include "TransferMachine.h"

// Receives over XMODEM (one file, whatever the block size: the sender picks it block by
// block) or YMODEM (a batch, each file named and sized in its block 0). It prompts with 'C'
// for CRC; XMODEM falls back to NAK and the checksum when a sender does not answer. A damaged
// block is refused once the line is quiet, a repeated one acknowledged and dropped.
class XmodemReceiver : public TransferMachine {
public:
    explicit XmodemReceiver(BlockProtocol protocol);

    QByteArray begin(qint64 now) override;
    QByteArray receive(QByteArrayView bytes, qint64 now) override;
    QByteArray tick(qint64 now) override;
    QByteArray cancel(TransferFailure why, const QString& text) override;
    std::optional<qint64> deadline() const override;
    bool isOver() const override { return m_stage == Stage::Over; }
    TransferProgress progress() const override;

private:
    enum class Stage {
        Prompting, // no block of this phase yet: prompts repeat
        AwaitHeader,
        InBlock,
        Purging, // after a damaged block, until the line is quiet
        Over,
    };

    QByteArray onHeaderByte(char c, qint64 now);
    QByteArray onBlock(qint64 now);
    QByteArray acceptHeaderBlock(QByteArrayView payload, qint64 now);
    QByteArray acceptDataBlock(QByteArrayView payload, qint64 now);
    QByteArray refuse(const QString& why, qint64 now);
    QByteArray refuseQuiet(const QString& why, qint64 now);
    void beginXmodemFile();
    QByteArray prompt(qint64 now);
    QByteArray fail(TransferFailure why, const QString& text);
    QByteArray endFile(qint64 now);
    qsizetype blockLength() const { return m_blockSize + (m_crc ? 4 : 3); }
    bool ymodem() const { return m_protocol == BlockProtocol::Ymodem; }

    BlockProtocol m_protocol;
    Stage m_stage = Stage::Prompting;
    bool m_crc = true;
    bool m_started = false;   // a first block came
    bool m_inFile = false;    // YMODEM: between a block 0 and its EOT
    bool m_fileBegun = false; // XMODEM: FileBegin reported
    bool m_eotRefused = false;
    quint8 m_expected = 1;
    qsizetype m_blockSize = 0;
    QByteArray m_block; // number, complement, data and check of the block being read
    int m_prompts = 0;
    int m_errors = 0; // in a row
    int m_cans = 0;
    qint64 m_deadline = 0;
    TransferFile m_file;
    qint64 m_bytes = 0;
    int m_blocks = 0;
    int m_retries = 0;
};
