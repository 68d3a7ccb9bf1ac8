#include "FixedRecord.h"

#include "CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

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

ReadResult readFile(const QString& path, qsizetype maxBytes) {
    ReadResult result;
    QFile file(path);
    result.exists = file.exists();
    if (!result.exists)
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.data = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        result.error = file.errorString();
    return result;
}

QString writeFileAtomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(data) != data.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace FixedRecord
