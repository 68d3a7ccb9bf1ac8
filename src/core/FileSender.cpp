/*
 * Reads a file into memory, refusing it at BufferSize bytes, then feeds it out one chunk per
 * tick() as spaced hex text with a progress line. Every start(), stop() and finishing tick()
 * resets first, so a new start drops any earlier transfer.
 */
#include "FileSender.h"

#include "HexText.h"
#include "RegularFile.h"

#include <QFile>

#include <algorithm>

qint64 FileSender::queueAhead(qint32 baudRate) {
    // The baud rate is divided by ten before scaling: 921600 gives 92160 * 4 / 1000 = 368 bytes,
    // while 115200 gives 46, raised to 64.
    return std::max<qint64>(ChunkSize, qint64(baudRate) / 10 * QueueAheadMs / 1000);
}

FileSender::StartResult FileSender::start(const QString& path, bool portIsOpen) {
    reset();
    if (const QString problem = regularFileProblem(path); !problem.isEmpty())
        return {Start::ReadFailed, problem};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Start::ReadFailed, file.errorString()};
    // Reading one byte past the largest accepted size is how a too large file shows
    // itself, without reading the rest of a huge file (or an endless device).
    QByteArray bytes;
    while (bytes.size() < BufferSize) {
        const QByteArray part = file.read(BufferSize - bytes.size());
        // An empty read ends the loop at the end of the file or on an error, which the check below
        // tells apart.
        if (part.isEmpty())
            break;
        bytes += part;
    }
    if (file.error() != QFileDevice::NoError)
        return {Start::ReadFailed, file.errorString()};
    return start(std::move(bytes), portIsOpen);
}

FileSender::StartResult FileSender::start(QByteArray bytes, bool portIsOpen) {
    reset();
    // Size is checked before the port, so a too large file is reported even with the port closed.
    if (bytes.size() >= BufferSize)
        return {Start::TooLarge, {}};
    if (!portIsOpen)
        return {Start::PortClosed, {}};
    m_data = std::move(bytes);
    m_sending = true;
    return {Start::Started, {}};
}

void FileSender::stop() {
    reset();
}

FileSender::TickResult FileSender::tick(bool portIsOpen, bool sendBusy) {
    if (remaining() <= 0 || !portIsOpen) {
        reset();
        return {Step::Finished, {}, {}};
    }
    if (sendBusy)
        return {Step::Wait, {}, {}};
    // For 100 bytes, 64 go with "SendFile: 64 36", then 36 with "SendFile: 100 0", and the third
    // tick finishes.
    const qsizetype count = std::min<qsizetype>(ChunkSize, remaining());
    const QByteArray text = HexText::spaced(QByteArrayView(m_data).sliced(m_position, count));
    m_position += count;
    const QString progress = QStringLiteral("SendFile: %1 %2").arg(m_position).arg(remaining());
    return {Step::Send, text, progress};
}

QString FileSender::buttonCaption() const {
    return QString::fromLatin1(m_sending ? SendingCaption : IdleCaption);
}

void FileSender::reset() {
    m_data = QByteArray();
    m_position = 0;
    m_sending = false;
}
