#pragma once

#include "StoreOutcome.h"
#include "WriteHold.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The history of sent commands: 500 slots of at most 255 characters, slot 1 the
// most recent, and its file image of 500 records of 256 bytes (a length byte and
// 255 character bytes).
class CmdHistory {
public:
    static constexpr int SlotCount = 500;
    static constexpr int MaxLength = 255;
    static constexpr int RecordSize = MaxLength + 1;
    static constexpr qsizetype FileSize = qsizetype(SlotCount) * RecordSize;

    CmdHistory();

    // n in 1..SlotCount; an empty text is an empty slot.
    const QByteArray& slot(int n) const { return m_slots.at(n - 1); }

    // Puts the command in slot 1 and removes its last earlier copy, or the entry
    // of slot 500 when there is none. Commands of 255 characters or more (and
    // empty ones) are not kept; the caller decides about the other conditions.
    // Returns whether the history changed.
    bool record(const QByteArray& command);

    // The non-empty slots that begin with the first 255 characters of the
    // console text (all of them for an empty text), most recent first.
    QList<QByteArray> ReadOldCmd(const QByteArray& consoleText) const;
    QList<QByteArray> entries() const { return ReadOldCmd({}); }

    // A shorter image loads the whole records it holds; the rest stay empty.
    static CmdHistory fromFileBytes(const QByteArray& image);
    QByteArray toFileBytes() const;

    // Start-up: reads the file, or creates it with empty records when it is missing.
    // When the file cannot be read the history is left as it was.
    StoreLoad load(const QString& path);
    // Shutdown: rewrites the file only while it still exists, so that a file removed
    // during the run stays removed.
    // A file that could not be read is not written either.
    StoreSave save(const QString& path) const;
    // Nothing is written from now on, not even at load, and saves say nothing of it: the
    // user chose it. reason says why.
    void holdWrites(const QString& reason) { m_hold.holdKnown(reason); }

private:
    QList<QByteArray> m_slots;
    WriteHold m_hold;
};
