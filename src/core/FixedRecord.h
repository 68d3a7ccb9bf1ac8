#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// Helpers for the fixed-size little-endian records of the stored files.
namespace FixedRecord {

// The largest capacity a short string can have: its length is a single byte.
constexpr int kShortStringMax = 255;

// An all-zero record of Size bytes. Empty records start as copies of it and share its
// bytes until their first write: a store holds hundreds of them, and filling each with
// zeros of its own would cost the start-up megabytes of writes for records that are
// replaced by the file's bytes a moment later.
template <qsizetype Size> const QByteArray& zeros() {
    static const QByteArray z(Size, '\0');
    return z;
}

// The first size bytes of a record as read, zero-padded when the input is shorter.
QByteArray sized(const QByteArray& bytes, qsizetype size);

// A short string: a length byte n and capacity bytes, of which the first n count.
// A damaged length above the capacity is read up to the capacity.
QByteArray readShortString(const QByteArray& record, qsizetype offset, int capacity);
// Writes the length byte and the first min(size, capacity) bytes; the bytes after
// them keep what the record held, as the stored files have always done.
void writeShortString(QByteArray& record, qsizetype offset, int capacity, const QByteArray& text);
// The same through the code page.
QString readText(const QByteArray& record, qsizetype offset, int capacity);
void writeText(QByteArray& record, qsizetype offset, int capacity, const QString& text);

std::int32_t readInt32(const QByteArray& record, qsizetype offset);
void writeInt32(QByteArray& record, qsizetype offset, std::int32_t value);
std::uint32_t readUInt32(const QByteArray& record, qsizetype offset);
void writeUInt32(QByteArray& record, qsizetype offset, std::uint32_t value);
std::uint8_t readUInt8(const QByteArray& record, qsizetype offset);
void writeUInt8(QByteArray& record, qsizetype offset, std::uint8_t value);
// A byte that is true when non-zero; true is written as 1.
bool readBool(const QByteArray& record, qsizetype offset);
void writeBool(QByteArray& record, qsizetype offset, bool on);

struct ReadResult {
    QByteArray data; // at most maxBytes
    bool exists = false;
    QString error; // the system's text when the file exists but cannot be read
};
// Reads at most maxBytes of the file. Anything but a regular file is refused unopened.
ReadResult readFile(const QString& path, qsizetype maxBytes);

struct RecordsRead {
    // The file's first count records in their order, each a buffer of its own; a cut
    // last record is kept as it is, shorter.
    QList<QByteArray> records;
    bool exists = false;
    QString error; // the system's text when the file exists but cannot be read
    // The bytes as they were read, in one piece.
    QByteArray joined() const;
};
// The same as readFile() for count records of recordSize bytes, read straight into one
// buffer each: a store of large records is not read once whole and copied apart again.
RecordsRead readRecords(const QString& path, qsizetype recordSize, int count);

// Replaces the file as a whole: a crash or a full disk leaves the previous file intact.
// Returns the file's name and the system's error text, or an empty string on success.
QString writeFileAtomically(const QString& path, const QByteArray& data);

// A finished new file waits under this name beside the old one for the moment before it
// takes the old one's place.
inline constexpr const char* StagedSuffix = ".parvelo-saving";
QString stagedPath(const QString& path);
// Clears what a killed save left in a directory. Only for the run that holds it.
void removeStagedCopies(const QString& dir);

// One generation of a damaged file, kept beside it before the file is reset: "name.bak".
QString backupPath(const QString& path);
struct Backup {
    QString note;  // the line that tells the user where the old file is
    QString error; // as writeFileAtomically gives it; the file must then stay as it is
};
// Writes data (the file as read) there.
Backup keepBackup(const QString& path, const QByteArray& data);

} // namespace FixedRecord
