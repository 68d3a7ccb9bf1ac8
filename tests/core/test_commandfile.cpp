/*
 * Checks how CommandFile turns a command file into lines and how CommandFileSequence steps through
 * them. parse works on bytes in memory, read works on a QIODevice in blocks, and readFile works on
 * a path; each reports the caps as skipped lines or largeFile, and failures in error. The sequence
 * is loaded with a line count and then driven by next, by timerTicked with periodic, or by
 * afterAnswer, each returning the index to send or the end-of-file flags.
 */
#include "core/CommandFile.h"
#include "core/CommandFileSequence.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using Lines = QList<QByteArray>;

TEST(CommandFile, SplitsLines) {
    struct Case {
        const char* name;
        QByteArray file;
        Lines lines;
    };
    // Only LF ends a line, and a CR just before it is dropped; any other CR and any binary bytes
    // stay as content.
    const Case cases[] = {
        {"CR LF", "AT\r\nATI\r\nAT+GMR\r\n", {"AT", "ATI", "AT+GMR"}},
        {"LF, empty line kept", "AT\n\nATI\n", {"AT", "", "ATI"}},
        {"no final line break", "AT\r\nATI", {"AT", "ATI"}},
        {"empty file", "", {}},
        {"one empty line", "\r\n", {""}},
        {"lone CR is content", "A\rB\r\nC\r", {"A\rB", "C\r"}},
        {"binary",
         QByteArray("\x00\xFF\x1A\r\x01\n\x7F", 7),
         {QByteArray("\x00\xFF\x1A\r\x01", 5), "\x7F"}},
    };
    for (const Case& c : cases) {
        const auto content = CommandFile::parse(c.file);
        EXPECT_EQ(content.lines, c.lines) << c.name;
        EXPECT_FALSE(content.largeFile) << c.name;
    }
}

TEST(CommandFile, LinesOf255OrMoreAreSkipped) {
    // A line of 254 bytes is kept, while lines of 255 and 300 bytes are dropped whatever break
    // follows them.
    const QByteArray file = "before\r\n" + QByteArray(254, 'k') + "\r\n" + QByteArray(255, 's') +
                            "\n" + QByteArray(300, 's') + "\r\nafter";
    EXPECT_EQ(CommandFile::parse(file).lines, (Lines{"before", QByteArray(254, 'k'), "after"}));
}

TEST(CommandFile, OnlyTheFirst5000LinesAreRead) {
    const auto fileOf = [](int lineCount) {
        QByteArray file;
        for (int i = 1; i <= lineCount; ++i)
            file += (i == 10 ? QByteArray(400, 'x') : QByteArray::number(i)) + "\r\n";
        return file;
    };
    struct Case {
        int fileLines;
        qsizetype loaded;
        bool large;
    };
    for (const Case c : {Case{4999, 4998, false}, {5000, 4999, true}, {6000, 4999, true}}) {
        const auto content = CommandFile::parse(fileOf(c.fileLines));
        EXPECT_EQ(content.lines.size(), c.loaded) << c.fileLines;
        EXPECT_EQ(content.largeFile, c.large) << c.fileLines;
        EXPECT_EQ(content.lines.last(), QByteArray::number(std::min(c.fileLines, 5000)));
    }
    // The final line counts even without its line break.
    EXPECT_TRUE(CommandFile::parse(fileOf(4999) + "last").largeFile);
}

TEST(CommandFile, ReadingInBlocksGivesTheSameLines) {
    // The CR of a CR LF lands on the last byte of the first 64 KB block.
    QByteArray file = QByteArray(35, 'y') + "\r\n";
    for (int i = 0; i < 1000; ++i)
        file += QByteArray(98, 'x') + "\r\n";
    ASSERT_EQ(file.at(65535), '\r');
    QBuffer device(&file);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const auto content = CommandFile::read(device);
    EXPECT_TRUE(content.error.isEmpty());
    EXPECT_EQ(content.lines, CommandFile::parse(file).lines);

    EXPECT_FALSE(CommandFile::readFile("/nonexistent/dir/cmds.txt").error.isEmpty());
}

namespace {
// Bytes without end and without a line break, as a device gives them.
class EndlessDevice : public QIODevice {
public:
    qint64 served = 0;
    bool isSequential() const override { return true; }

protected:
    // Fills every request and never reports the end of data, so only the reader's byte cap can end
    // the read.
    qint64 readData(char* data, qint64 max) override {
        std::fill(data, data + max, 'z');
        served += max;
        return max;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};
} // namespace

TEST(CommandFile, EndlessInputEndsAtTheByteCapAsALargeFile) {
    EndlessDevice device;
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // The endless input is one unbroken line far over 255 bytes, so no line survives.
    const auto content = CommandFile::read(device);
    EXPECT_TRUE(content.largeFile);
    EXPECT_TRUE(content.lines.isEmpty());
    EXPECT_LE(device.served, CommandFile::MaxBytes);
}

// A FIFO would wait for a writer for ever, a device never ends: neither is opened, and the
// message names the file.
TEST(CommandFile, OnlyRegularFilesAreOpened) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("cmds.fifo"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // A FIFO, a directory and a device are each refused with a message that starts with their
    // path.
    for (const QString& path : {fifo, dir.path(), QStringLiteral("/dev/zero")}) {
        const auto content = CommandFile::readFile(path);
        EXPECT_TRUE(content.error.startsWith(path + QStringLiteral(": not a regular file")))
            << content.error.toStdString();
        EXPECT_TRUE(content.lines.isEmpty());
    }
}

TEST(CommandFileSequence, ButtonStepsThroughTheFile) {
    CommandFileSequence seq;
    seq.load(3);
    for (qsizetype i : {0, 1, 2})
        EXPECT_EQ(seq.next().send, i);
    const auto end = seq.next();
    EXPECT_FALSE(end.send);
    EXPECT_TRUE(end.allSent);
    EXPECT_EQ(seq.next().send, 0);
    seq.load(2);
    EXPECT_EQ(seq.cmdIndex(), 0u);
}

TEST(CommandFileSequence, PeriodicRunEndsOrCycles) {
    for (const bool cyclic : {false, true}) {
        CommandFileSequence seq;
        seq.load(3);
        // At the end, a one-shot run stops the timer and reports allSent; a cyclic run reports
        // neither but leaves allSentPending set.
        auto tick = [&] {
            seq.timerTicked();
            return seq.periodic(cyclic);
        };
        for (qsizetype i : {0, 1, 2})
            EXPECT_EQ(tick().send, i);
        const auto end = tick();
        EXPECT_FALSE(end.send);
        EXPECT_EQ(end.allSent, !cyclic);
        EXPECT_EQ(end.stopTimer, !cyclic);
        EXPECT_EQ(seq.allSentPending(), cyclic);
        EXPECT_EQ(tick().send, 0) << "cyclic " << cyclic;
    }
}

TEST(CommandFileSequence, AnswersDriveTheFile) {
    CommandFileSequence seq;
    seq.load(3);
    EXPECT_EQ(seq.next().send, 0); // started with the button
    // The answer to the last line ends the file with allSent and puts the index back at 0.
    EXPECT_EQ(seq.afterAnswer(false).send, 1);
    EXPECT_EQ(seq.afterAnswer(false).send, 2);
    auto end = seq.afterAnswer(false);
    EXPECT_FALSE(end.send);
    EXPECT_TRUE(end.allSent);
    EXPECT_EQ(seq.cmdIndex(), 0u);

    // Cyclic: the answer to the last line is followed at once by line 1.
    seq.next();
    seq.afterAnswer(true);
    seq.afterAnswer(true);
    EXPECT_EQ(seq.afterAnswer(true).send, 0);

    // After any tick of the periodic timer the end of the file passes without a message.
    seq.load(1);
    // A single timerTicked is enough to suppress allSent when answers later reach the end.
    seq.timerTicked();
    seq.next();
    end = seq.afterAnswer(false);
    EXPECT_FALSE(end.send);
    EXPECT_FALSE(end.allSent);
}
