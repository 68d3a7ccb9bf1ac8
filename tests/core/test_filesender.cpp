/*
 * Checks FileSender, which takes a file or a byte array on start and then, on each timer tick,
 * hands out the next chunk of at most 64 bytes as hex text with a progress line, until a tick
 * reports Finished. start refuses missing or non-regular files, files of BufferSize or more, and a
 * closed port. tick takes the port state and whether a transmit is busy, and then waits, sends or
 * finishes. buttonCaption and isSending follow the running state.
 */
#include "core/FileSender.h"
#include "core/SendEncoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

using Step = FileSender::Step;
using Start = FileSender::Start;

namespace {
// Names the file after its size, so each distinct size gets its own file; a failed write is
// recorded as a test failure, but the path is still returned.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QString("f%1").arg(bytes.size()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}
} // namespace

TEST(FileSender, SendsInChunksOf64AsHexText) {
    QTemporaryDir tmp;
    QByteArray bytes;
    for (int i = 0; i < 130; ++i)
        bytes += char((i * 37 + 200) & 0xFF); // covers 00 and bytes above 7F
    FileSender s;
    EXPECT_EQ(s.start(writeFile(tmp, bytes), true).status, Start::Started);
    EXPECT_EQ(s.buttonCaption(), QString("Stop send file"));

    const struct {
        qsizetype size;
        const char* progress;
    } chunks[] = {{64, "SendFile: 64 66"}, {64, "SendFile: 128 2"}, {2, "SendFile: 130 0"}};
    QByteArray decoded;
    for (const auto& expected : chunks) {
        const auto r = s.tick(true, false);
        ASSERT_EQ(r.step, Step::Send);
        EXPECT_EQ(r.chunkText.size(), expected.size * 3);
        EXPECT_TRUE(r.chunkText.endsWith(' '));
        EXPECT_EQ(r.progress, QString(expected.progress));
        // What the transmit operation makes of it in HEX mode with an empty tail.
        decoded += SendEncoding::EncodeSendData(r.chunkText, {}, true).bytes;
    }
    EXPECT_EQ(decoded, bytes);
    EXPECT_TRUE(s.isSending()) << "the button turns back only on the next tick";
    EXPECT_EQ(s.tick(true, false).step, Step::Finished);
    EXPECT_EQ(s.buttonCaption(), QString("Send File..."));
}

TEST(FileSender, ChunkTextIsUppercasePairsEachFollowedBySpace) {
    FileSender s;
    // The byte-array overload of start sends the given bytes without any file, and 0xFE shows as
    // FE.
    ASSERT_EQ(s.start(QByteArray("Hello\xfe"), true).status, Start::Started);
    EXPECT_EQ(s.tick(true, false).chunkText, QByteArray("48 65 6C 6C 6F FE "));
}

TEST(FileSender, FileThatFillsTheBufferIsRefused) {
    QTemporaryDir tmp;
    const struct {
        qsizetype size;
        Start status;
    } cases[] = {{FileSender::MaxFileSize, Start::Started},
                 {FileSender::BufferSize, Start::TooLarge},
                 {FileSender::BufferSize + 1000, Start::TooLarge}};
    for (const auto& c : cases) {
        FileSender s;
        const auto r = s.start(writeFile(tmp, QByteArray(c.size, 'A')), true);
        EXPECT_EQ(r.status, c.status) << c.size;
        EXPECT_EQ(s.isSending(), c.status == Start::Started);
    }
    EXPECT_STREQ(FileSender::LargeFileMessage, "Large file! Max size 1MB.");
}

TEST(FileSender, EmptyFileShowsStopForOneTickAndSendsNothing) {
    QTemporaryDir tmp;
    FileSender s;
    ASSERT_EQ(s.start(writeFile(tmp, {}), true).status, Start::Started);
    EXPECT_EQ(s.buttonCaption(), QString("Stop send file"));
    // An empty file still starts and shows the stop caption until the first tick ends it.
    EXPECT_EQ(s.tick(true, false).step, Step::Finished);
    EXPECT_FALSE(s.isSending());
}

TEST(FileSender, RefusedStarts) {
    QTemporaryDir tmp;
    FileSender s;
    const auto missing = s.start(tmp.filePath("gone"), true);
    EXPECT_EQ(missing.status, Start::ReadFailed);
    EXPECT_EQ(missing.error, qt_error_string(ENOENT));
    // The second argument is the port state; with the port closed, the start is refused before
    // anything is sent.
    EXPECT_EQ(s.start(writeFile(tmp, "abc"), false).status, Start::PortClosed);
    EXPECT_FALSE(s.isSending());
    // The first tick after start-up finds nothing to send and stops the timer.
    EXPECT_EQ(s.tick(true, false).step, Step::Finished);
}

TEST(FileSender, OnlyRegularFilesAreSent) {
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath(QStringLiteral("data.fifo"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    FileSender s;
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), tmp.path()}) {
        const auto refused = s.start(path, true);
        EXPECT_EQ(refused.status, Start::ReadFailed);
        EXPECT_TRUE(refused.error.startsWith(path + QStringLiteral(": not a regular file")))
            << refused.error.toStdString();
        EXPECT_FALSE(s.isSending());
    }
}

TEST(FileSender, StoppedByButtonBusyTransmitOrClosedPort) {
    const QByteArray bytes(200, '\x55');
    FileSender s;
    ASSERT_EQ(s.start(bytes, true).status, Start::Started);
    EXPECT_EQ(s.tick(true, true).step, Step::Wait);
    EXPECT_EQ(s.position(), 0) << "a busy transmit skips the tick without taking bytes";
    EXPECT_EQ(s.tick(true, false).step, Step::Send);
    // stop drops whatever is left, and the next tick reports Finished.
    s.stop();
    EXPECT_FALSE(s.isSending());
    EXPECT_EQ(s.remaining(), 0);
    EXPECT_EQ(s.tick(true, false).step, Step::Finished);

    ASSERT_EQ(s.start(bytes, true).status, Start::Started);
    EXPECT_EQ(s.tick(true, false).step, Step::Send);
    EXPECT_EQ(s.tick(false, false).step, Step::Finished) << "port closed: the rest is dropped";
    EXPECT_FALSE(s.isSending());
    EXPECT_EQ(s.tick(true, false).step, Step::Finished);
}
