#include "core/LogFileWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <cerrno>

namespace {
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

TEST(LogFileWriter, WritesBytesAsTheyCameWithCrLf) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("LOG_2026 12 14 8 5 3.txt");
    LogFileWriter w;
    ASSERT_TRUE(w.open(path).isEmpty());

    // A received line: every byte 80..FF, then a received CR that became a line break.
    QByteArray received(" [ 08:05:03:120 < ]  [ 130 ] ");
    for (int b = 0x80; b <= 0xFF; ++b)
        received += char(b);
    received += "\r\nOK";
    const QByteArray sent(" [ 08:05:03:100 > ] AT\r"); // a sent CR stays as it is

    EXPECT_TRUE(w.append(sent));
    EXPECT_FALSE(w.append(received)); // a flush is already due
    EXPECT_EQ(contents(path), QByteArray()) << "lines wait for the flush";
    EXPECT_TRUE(w.flush().isEmpty());
    EXPECT_EQ(contents(path), sent + "\r\n" + received + "\r\n");

    EXPECT_TRUE(w.append("")) << "the first line after a flush schedules the next one";
    EXPECT_TRUE(w.close().isEmpty());
    EXPECT_EQ(contents(path), sent + "\r\n" + received + "\r\n\r\n");
    EXPECT_FALSE(w.append("late"));
    EXPECT_EQ(contents(path).size(), sent.size() + received.size() + 6);
}

TEST(LogFileWriter, SecondStartReplacesTheFile) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("LOG_2026 1 1 0 0 0.txt");
    {
        LogFileWriter w;
        ASSERT_TRUE(w.open(path).isEmpty());
        w.append("first run, a longer line");
        ASSERT_TRUE(w.flush().isEmpty());
        ASSERT_TRUE(w.open(path).isEmpty()); // reopening closes the first file
        w.append("second");
    } // leaving scope flushes what is pending
    EXPECT_EQ(contents(path), QByteArray("second\r\n"));
}

TEST(LogFileWriter, FileThatCannotBeCreatedReportsItsNameAndSystemText) {
    QTemporaryDir tmp;
    LogFileWriter w;
    const QString path = tmp.filePath("no/such/dir/LOG.txt");
    EXPECT_EQ(w.open(path), path + ": " + qt_error_string(ENOENT));
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(w.append("dropped"));
    EXPECT_TRUE(w.flush().isEmpty()) << "already reported by open";
    EXPECT_TRUE(w.close().isEmpty());
}

TEST(LogFileWriter, FullDiskIsReportedOnceAndLoggingStops) {
    LogFileWriter w;
    ASSERT_TRUE(w.open("/dev/full").isEmpty());
    EXPECT_TRUE(w.append("line"));
    EXPECT_EQ(w.flush(), "/dev/full: " + qt_error_string(ENOSPC));
    EXPECT_TRUE(w.failed());
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(w.append("more"));
    EXPECT_FALSE(w.hasPending());
    EXPECT_TRUE(w.flush().isEmpty());
    EXPECT_TRUE(w.close().isEmpty());

    // A failure met while a burst overflows the buffer waits for the next flush
    // or close to be reported, still once.
    ASSERT_TRUE(w.open("/dev/full").isEmpty());
    EXPECT_FALSE(w.failed());
    const QByteArray burst(1000, 'x');
    for (qsizetype n = 0; n <= LogFileWriter::FlushThreshold / burst.size(); ++n)
        w.append(burst);
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(w.close(), "/dev/full: " + qt_error_string(ENOSPC));
    EXPECT_TRUE(w.close().isEmpty());
}

// A disk that fills during a write takes part of the text without a word; the rest is
// what meets the system's refusal, which the report then carries.
TEST(LogFileWriter, DiskThatFillsPartWayReportsNoSpace) {
    SmallDisk disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    const QString path = disk.filePath("LOG.txt");
    LogFileWriter w;
    ASSERT_TRUE(w.open(path).isEmpty());
    w.append(QByteArray(100 * 1024, 'x'));
    EXPECT_EQ(w.flush(), path + ": " + qt_error_string(ENOSPC));
    EXPECT_FALSE(w.isOpen());
    EXPECT_GT(QFile(path).size(), 0) << "what fitted stays";
}
