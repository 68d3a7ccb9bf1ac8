/*
 * Tests CmdHistory, a newest-first list of up to 500 commands kept as a 128000-byte image of
 * 256-byte records, each a length byte and up to 255 characters. The tests build images with
 * FixedRecord and load them with fromFileBytes. They change them through record and check slot
 * order, the prefix search ReadOldCmd, the written image, and loading and saving the file.
 */
#include "core/CmdHistory.h"
#include "core/FixedRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Texts = QList<QByteArray>;

// Texts for texts 1, 2, ...; an empty text leaves its slot empty.
QByteArray image(const Texts& texts) {
    // Slot i+1 starts at byte i*256; an unwritten slot stays all-zero, so its length byte is 0.
    QByteArray bytes(CmdHistory::FileSize, '\0');
    for (qsizetype i = 0; i < texts.size(); ++i)
        FixedRecord::writeShortString(bytes, i * 256, 255, texts[i]);
    return bytes;
}

CmdHistory history(const Texts& texts) {
    return CmdHistory::fromFileBytes(image(texts));
}

// Fills all 500 slots with c1..c500, so any new entry must push one out.
CmdHistory full() {
    Texts texts;
    for (int i = 1; i <= 500; ++i)
        texts.append("c" + QByteArray::number(i));
    return history(texts);
}

} // namespace

TEST(CmdHistory, CommandEqualToSlot7MovesToFront) {
    CmdHistory h = full();
    // record returns true when the order changes: c7 goes to slot 1, c1..c6 shift down one, and
    // slots 8 to 500 stay.
    EXPECT_TRUE(h.record("c7"));
    EXPECT_EQ(h.slot(1), "c7");
    for (int n = 2; n <= 7; ++n)
        EXPECT_EQ(h.slot(n), "c" + QByteArray::number(n - 1)) << n;
    for (int n = 8; n <= 500; ++n)
        EXPECT_EQ(h.slot(n), "c" + QByteArray::number(n)) << n;
}

TEST(CmdHistory, RepeatedCommandIsKeptOnce) {
    CmdHistory h = history({"x", "y"});
    // Trace: AT,x,y, then q,AT,x,y, then AT moves back ahead of q.
    h.record("AT");
    h.record("q");
    h.record("AT");
    EXPECT_EQ(h.entries(), (Texts{"AT", "q", "x", "y"}));
    EXPECT_FALSE(h.record("AT")); // already the newest: nothing changed
    EXPECT_EQ(h.entries(), (Texts{"AT", "q", "x", "y"}));
}

TEST(CmdHistory, NewCommandDropsTheOldestWhenFull) {
    CmdHistory h = full();
    h.record("new");
    EXPECT_EQ(h.slot(1), "new");
    for (int n = 2; n <= 500; ++n)
        EXPECT_EQ(h.slot(n), "c" + QByteArray::number(n - 1)) << n;
}

TEST(CmdHistory, OnlyTheLastCopyOfADuplicateIsRemoved) {
    CmdHistory h = history({"a", "b", "a", "c"});
    // Only the later a, in slot 3, is removed, so the new a and the old first copy both stay.
    h.record("a");
    EXPECT_EQ(h.entries(), (Texts{"a", "a", "b", "c"}));
}

TEST(CmdHistory, LongAndEmptyCommandsAreNotKept) {
    CmdHistory h = history({"x"});
    // Only texts of 1 to 254 characters are kept; a rejected text returns false and leaves the
    // history unchanged.
    EXPECT_FALSE(h.record(QByteArray(255, 'L')));
    EXPECT_FALSE(h.record(QByteArray(300, 'L')));
    EXPECT_FALSE(h.record(""));
    EXPECT_EQ(h.entries(), Texts{"x"});
    EXPECT_TRUE(h.record(QByteArray(254, 'L')));
    EXPECT_EQ(h.slot(1), QByteArray(254, 'L'));
}

TEST(CmdHistory, PrefixFilterKeepsSlotOrder) {
    const CmdHistory h = history({"01 02", "", "10 20", "01 FF"});
    EXPECT_EQ(h.ReadOldCmd("01"), (Texts{"01 02", "01 FF"}));
    // An empty prefix matches every non-empty slot; the empty slot 2 is never listed.
    EXPECT_EQ(h.ReadOldCmd(""), (Texts{"01 02", "10 20", "01 FF"}));
    EXPECT_EQ(h.ReadOldCmd("01 02 03"), Texts{});
    EXPECT_EQ(h.ReadOldCmd("01 f"), Texts{}); // case matters
}

TEST(CmdHistory, PrefixIsTheFirst255Characters) {
    const QByteArray stored(255, 'p');
    const CmdHistory h = history({"other", stored});
    // The query is cut to 255 characters before comparing, so a 261-character query still matches
    // the stored entry.
    EXPECT_EQ(h.ReadOldCmd(stored + "beyond"), Texts{stored});
}

TEST(CmdHistory, FileImageRoundTrip) {
    QByteArray bytes = image({"AT", "", "01 02"});
    // Remains after the counted characters are not part of the entry.
    bytes[256 * 3] = 2;
    bytes.replace(256 * 3 + 1, 5, "ATZ99");
    FixedRecord::writeShortString(bytes, 256 * 499, 255, "last");

    const CmdHistory h = CmdHistory::fromFileBytes(bytes);
    EXPECT_EQ(h.entries(), (Texts{"AT", "01 02", "AT", "last"}));
    EXPECT_TRUE(h.slot(2).isEmpty());
    EXPECT_EQ(h.slot(500), "last");

    const QByteArray written = h.toFileBytes();
    ASSERT_EQ(written.size(), 128000);
    EXPECT_EQ(written.mid(0, 4), QByteArray("\x02"
                                            "AT\0",
                                            4));
    EXPECT_EQ(written.at(256), '\0');
    EXPECT_EQ(CmdHistory::fromFileBytes(written).entries(), h.entries());
}

TEST(CmdHistory, ShortFileLoadsTheWholeRecordsItHas) {
    // 3*256+100 bytes hold three whole records; the 100-byte piece of the fourth is dropped.
    QByteArray bytes = image({"one", "two", "three", "four"}).left(3 * 256 + 100);
    const CmdHistory h = CmdHistory::fromFileBytes(bytes);
    EXPECT_EQ(h.entries(), (Texts{"one", "two", "three"}));
    EXPECT_TRUE(CmdHistory::fromFileBytes({}).entries().isEmpty());
}

TEST(CmdHistory, LoadCreatesMissingFileAndSaveSkipsRemovedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("OldCmdList");

    CmdHistory h;
    EXPECT_TRUE(h.load(path).error.isEmpty());
    // A missing file is created as 128000 zero bytes, an empty history.
    EXPECT_EQ(FixedRecord::readFile(path, 200000).data, QByteArray(128000, '\0'));

    h.record("AT");
    EXPECT_TRUE(h.save(path).error.isEmpty());
    CmdHistory next;
    EXPECT_TRUE(next.load(path).error.isEmpty());
    EXPECT_EQ(next.entries(), Texts{"AT"});

    QFile::remove(path);
    // Saving to a path whose file was removed reports no error and does not create the file again.
    EXPECT_TRUE(h.save(path).error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(CmdHistory, UnreadableFileReportsAndKeepsHistory) {
    QTemporaryDir dir;
    const QString path = dir.filePath("OldCmdList");
    ASSERT_TRUE(QDir().mkdir(path)); // a directory cannot be read as a file
    CmdHistory h = history({"kept"});
    // Loading fails, but the entries already held stay.
    EXPECT_FALSE(h.load(path).error.isEmpty());
    EXPECT_EQ(h.entries(), Texts{"kept"});
    EXPECT_FALSE(history({"kept"}).save(path).error.isEmpty());
}
