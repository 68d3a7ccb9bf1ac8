#include "FixedRecord.h"

#include "CodePage.h"
#include "FileError.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace FixedRecord {

QByteArray sized(const QByteArray& bytes, qsizetype size) {
    QByteArray out = bytes.left(size);
    if (out.size() < size)
        out.append(size - out.size(), '\0');
    return out;
}

QByteArray readShortString(const QByteArray& record, qsizetype offset, int capacity) {
    if (offset < 0 || offset >= record.size())
        return {};
    int length = std::min<int>(static_cast<unsigned char>(record.at(offset)), capacity);
    length = int(std::min<qsizetype>(length, record.size() - offset - 1));
    return record.mid(offset + 1, length);
}

void writeShortString(QByteArray& record, qsizetype offset, int capacity, const QByteArray& text) {
    const int length = int(std::min<qsizetype>(text.size(), capacity));
    record[offset] = char(length);
    std::copy_n(text.constData(), length, record.data() + offset + 1);
}

QString readText(const QByteArray& record, qsizetype offset, int capacity) {
    return CodePage::decode(readShortString(record, offset, capacity));
}
void writeText(QByteArray& record, qsizetype offset, int capacity, const QString& text) {
    writeShortString(record, offset, capacity, CodePage::encode(text));
}

std::int32_t readInt32(const QByteArray& record, qsizetype offset) {
    return qFromLittleEndian<std::int32_t>(record.constData() + offset);
}
void writeInt32(QByteArray& record, qsizetype offset, std::int32_t value) {
    qToLittleEndian(value, record.data() + offset);
}
std::uint32_t readUInt32(const QByteArray& record, qsizetype offset) {
    return qFromLittleEndian<std::uint32_t>(record.constData() + offset);
}
void writeUInt32(QByteArray& record, qsizetype offset, std::uint32_t value) {
    qToLittleEndian(value, record.data() + offset);
}
std::uint8_t readUInt8(const QByteArray& record, qsizetype offset) {
    return static_cast<std::uint8_t>(record.at(offset));
}
void writeUInt8(QByteArray& record, qsizetype offset, std::uint8_t value) {
    record[offset] = char(value);
}
bool readBool(const QByteArray& record, qsizetype offset) {
    return readUInt8(record, offset) != 0;
}
void writeBool(QByteArray& record, qsizetype offset, bool on) {
    writeUInt8(record, offset, on ? 1 : 0);
}

// Whether the store exists, and why it cannot be read; true when it is open.
static bool openForReading(QFile& file, bool& exists, QString& error,
                           QIODevice::OpenMode extra = {}) {
    exists = file.exists();
    if (!exists)
        return false;
    // Opening a FIFO for reading waits for a writer, which may never come.
    error = regularFileProblem(file.fileName());
    if (!error.isEmpty())
        return false;
    if (!file.open(QIODevice::ReadOnly | extra)) {
        error = fileError(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

ReadResult readFile(const QString& path, qsizetype maxBytes) {
    ReadResult result;
    QFile file(path);
    if (!openForReading(file, result.exists, result.error))
        return result;
    result.data = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        result.error = fileError(path, file.errorString());
    return result;
}

RecordsRead readRecords(const QString& path, qsizetype recordSize, int count) {
    RecordsRead result;
    QFile file(path);
    if (!openForReading(file, result.exists, result.error, QIODevice::Unbuffered))
        return result;
    result.records.reserve(count);
    while (result.records.size() < count) {
        QByteArray record = file.read(recordSize);
        if (file.error() != QFileDevice::NoError) {
            result.error = fileError(path, file.errorString());
            break;
        }
        if (record.isEmpty())
            break;
        const bool cut = record.size() < recordSize;
        result.records << std::move(record);
        if (cut)
            break;
    }
    return result;
}

QByteArray RecordsRead::joined() const {
    QByteArray all;
    for (const QByteArray& r : records)
        all += r;
    return all;
}

QString stagedPath(const QString& path) {
    return path + QLatin1String(StagedSuffix);
}

QString writeFileAtomically(const QString& path, const QByteArray& data) {
    // A link stays a link: the file it points to is the one replaced.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    // QSaveFile alone would, when the file exists, name its finished copy with a random
    // suffix for the moment before the rename, and a kill in that moment leaves the copy
    // under a name nothing can tell from a user's own file. The finished copy is linked
    // under our own name instead, which the next run clears away.
    const QString staged = stagedPath(target);
    QFile::remove(staged);
    QSaveFile file(staged);
    // Unbuffered, so that a failed write shows in write() itself: a buffer flushed at
    // commit() may fail there unnoticed and put a cut file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fileError(path, file.errorString());
    // A write may take only part of the data before the system reports anything (a disk
    // that fills up): the rest is offered again, so that the failure carries its reason.
    for (qsizetype done = 0; done < data.size();) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0) {
            const QString error = fileError(path, file.errorString());
            file.cancelWriting();
            return error;
        }
        done += n;
    }
    if (!file.commit())
        return fileError(path, file.errorString());
    if (QFile::exists(target))
        QFile::setPermissions(staged, QFile::permissions(target));
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) !=
        0) {
        const QString error = fileError(path, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(staged);
        return error;
    }
    return {};
}

void removeStagedCopies(const QString& dir) {
    // A run killed between the two steps of a save leaves a whole copy of its new file;
    // the file beside it is whole too (the old one), so the copy only goes. The random
    // suffix is QSaveFile's own, on file systems that cannot make unnamed files.
    static const QRegularExpression staged(
        QStringLiteral("^.+%1(\\.[A-Za-z]{6})?$")
            .arg(QRegularExpression::escape(QLatin1String(StagedSuffix))));
    const QDir d(dir);
    const QStringList names = d.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (staged.match(name).hasMatch())
            QFile::remove(d.filePath(name));
    }
}

QString backupPath(const QString& path) {
    return path + QStringLiteral(".bak");
}

Backup keepBackup(const QString& path, const QByteArray& data) {
    const QString error = writeFileAtomically(backupPath(path), data);
    if (!error.isEmpty())
        return {{}, error};
    return {QStringLiteral("\nThe previous file is kept as %1")
                .arg(QDir::toNativeSeparators(backupPath(path))),
            {}};
}

} // namespace FixedRecord
