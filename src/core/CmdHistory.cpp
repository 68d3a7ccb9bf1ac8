/*
 * Keeps 500 sent commands, newest first, as byte strings and converts them to and from a
 * fixed-size file image of FixedRecord short-string records. record moves a command to the front.
 * load fills the slots from the file, or creates an empty file. save writes the image back
 * atomically. A WriteHold, kept across load, blocks writing after a failed read or when the user
 * asked for it.
 */
#include "CmdHistory.h"

#include "FixedRecord.h"

#include <QFile>

#include <algorithm>

CmdHistory::CmdHistory() : m_slots(SlotCount) {}

// For example, recording C into [A, B, C, ...] finds k = 2, shifts A and B down and gives [C, A,
// B, ...]. A new command starts at k = 499, so the oldest slot is dropped. The >= rejects a
// 255-byte command.
bool CmdHistory::record(const QByteArray& command) {
    if (command.isEmpty() || command.size() >= MaxLength)
        return false;
    // Only the last copy goes: a file edited by hand may hold a text twice.
    qsizetype k = m_slots.lastIndexOf(command);
    // lastIndexOf returning 0 means slot 1 holds the only copy.
    if (k == 0)
        return false; // already the newest and only copy
    if (k < 0)
        k = SlotCount - 1;
    for (; k > 0; --k)
        m_slots[k] = m_slots[k - 1];
    m_slots[0] = command;
    return true;
}

QList<QByteArray> CmdHistory::ReadOldCmd(const QByteArray& consoleText) const {
    const QByteArray prefix = consoleText.left(MaxLength);
    QList<QByteArray> out;
    // An empty prefix matches every non-empty slot, because startsWith of an empty array is true.
    for (const QByteArray& text : m_slots) {
        if (!text.isEmpty() && text.startsWith(prefix))
            out.append(text);
    }
    return out;
}

CmdHistory CmdHistory::fromFileBytes(const QByteArray& image) {
    CmdHistory history;
    // A trailing partial record is ignored. For example, a 1000-byte image loads 3 records.
    const qsizetype records = std::min<qsizetype>(image.size() / RecordSize, SlotCount);
    for (qsizetype i = 0; i < records; ++i)
        history.m_slots[i] = FixedRecord::readShortString(image, i * RecordSize, MaxLength);
    return history;
}

QByteArray CmdHistory::toFileBytes() const {
    QByteArray image(FileSize, '\0');
    for (qsizetype i = 0; i < SlotCount; ++i)
        FixedRecord::writeShortString(image, i * RecordSize, MaxLength, m_slots.at(i));
    return image;
}

StoreLoad CmdHistory::load(const QString& path) {
    const FixedRecord::ReadResult read = FixedRecord::readFile(path, FileSize);
    if (!read.exists) {
        // While writes are held, nothing is created, but the outcome still reports Created.
        if (m_hold.held())
            return {StoreLoad::Outcome::Created, {}, {}};
        return {StoreLoad::Outcome::Created,
                {},
                FixedRecord::writeFileAtomically(path, QByteArray(FileSize, '\0'))};
    }
    if (!read.error.isEmpty()) {
        // 500 empty slots written over it would be no history at all.
        m_hold.hold(WriteHold::unreadable(read.error));
        return {StoreLoad::Outcome::Unreadable, {}, read.error};
    }
    // The assignment from fromFileBytes would reset m_hold, so the hold is saved and put back.
    const WriteHold hold = m_hold;
    *this = fromFileBytes(read.data);
    m_hold = hold;
    return {};
}

StoreSave CmdHistory::save(const QString& path) const {
    // When the file is missing, the result is default-constructed and nothing is written.
    if (!QFile::exists(path))
        return {};
    if (m_hold.held())
        return m_hold.withheld();
    const QString error = FixedRecord::writeFileAtomically(path, toFileBytes());
    // Success means writeFileAtomically returned no error text.
    return {error.isEmpty(), error, {}};
}
