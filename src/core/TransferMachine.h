#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The block protocols Parvelo speaks itself. XMODEM starts with CRC where the receiver asks
// for it and falls back to the one-byte checksum; XMODEM-1K sends 1024-byte blocks under
// CRC; YMODEM sends a batch of files, each named and sized in its block 0.
enum class BlockProtocol { Xmodem, Xmodem1K, Ymodem };

// Why a transfer ended without its files.
enum class TransferFailure {
    NoStart,         // the other side never started
    TooManyRetries,  // one block failed every try
    CancelledByPeer, // CAN CAN from the other side
    CancelledByUser, // stopped here
    OutOfSequence,   // a block the protocol cannot follow (the sides lost each other)
    LocalError,      // the file could not be written here (disk full and the like)
};

// One file on its way: what a sender is given, what a receiver learns from block 0.
struct TransferFile {
    QString name;
    QByteArray data;     // sender only
    qint64 size = -1;    // -1: not known (XMODEM, or a YMODEM header without a size)
    qint64 modified = 0; // seconds since 1970 UTC, 0: not known
};

// What happened, for the log and for the receiver's file, in order.
struct TransferEvent {
    enum class Kind {
        Started,   // the peer answered; text names the variant in use
        FileBegin, // file: name and size as far as known
        Data,      // receiver: bytes of the current file, in order, padding removed
        Retry,     // text: why the block or prompt went again
        FileEnd,   // the current file is complete
        Finished,  // the whole transfer ended well
        Failed,    // failure and text say why
    };
    explicit TransferEvent(Kind k, QString t = {}) : kind(k), text(std::move(t)) {}
    Kind kind;
    QString text;
    TransferFile file;
    QByteArray data;
    TransferFailure failure = TransferFailure::NoStart;
};

struct TransferProgress {
    qint64 bytes = 0;  // bytes of the current file confirmed so far
    qint64 total = -1; // its size, -1 while unknown
    int blocks = 0;    // blocks confirmed, over the whole transfer
    int retries = 0;   // over the whole transfer
};

// A protocol as a pure state machine: bytes from the line in, bytes for the line out, time
// passed in (milliseconds of a monotonic clock). The owner writes every returned byte to the
// port, feeds every received byte, and calls tick() at deadline().
class TransferMachine {
public:
    virtual ~TransferMachine() = default;
    virtual QByteArray begin(qint64 now) = 0;
    virtual QByteArray receive(QByteArrayView bytes, qint64 now) = 0;
    virtual QByteArray tick(qint64 now) = 0;
    // Ends the transfer from this side; the bytes tell the peer so.
    virtual QByteArray cancel(TransferFailure why, const QString& text) = 0;
    virtual std::optional<qint64> deadline() const = 0;
    virtual bool isOver() const = 0;
    virtual TransferProgress progress() const = 0;
    std::vector<TransferEvent> takeEvents() { return std::exchange(m_events, {}); }

protected:
    void report(TransferEvent event) { m_events.push_back(std::move(event)); }

private:
    std::vector<TransferEvent> m_events;
};
