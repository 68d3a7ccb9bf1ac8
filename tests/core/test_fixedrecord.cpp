/*
 * Checks FixedRecord's helpers for fixed-layout records. These are length-prefixed short strings
 * with a capacity, little-endian 32-bit integers, and reading a file up to a size. They also cover
 * atomic file replacement that follows links, keeps the file's mode and leaves no staged copies,
 * and clearing the staged copies a killed save leaves behind.
 */
#include "core/FixedRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FixedRecord;

TEST(FixedRecord, ShortStringCutsAndKeepsRemains) {
    QByteArray rec(12, 'x');
    // The length byte at offset 0 is capped at the capacity of 10, and only that many bytes follow
    // it.
    writeShortString(rec, 0, 10, "ABCDEFGHIJKLMN");
    EXPECT_EQ(rec.at(0), 10);
    EXPECT_EQ(readShortString(rec, 0, 10), QByteArray("ABCDEFGHIJ"));
    // A shorter write sets the length to 2 and rewrites only the first two bytes, leaving bytes 3
    // to 10 as they were.
    writeShortString(rec, 0, 10, "ab");
    EXPECT_EQ(readShortString(rec, 0, 10), QByteArray("ab"));
    EXPECT_EQ(rec.mid(3, 8), QByteArray("CDEFGHIJ")); // not significant, but kept
}

TEST(FixedRecord, DamagedLengthReadsUpToCapacity) {
    QByteArray rec(6, 'z');
    // A length byte of 200 exceeds the capacity of 5, so the read stops at 5 bytes.
    rec[0] = char(200);
    EXPECT_EQ(readShortString(rec, 0, 5), QByteArray("zzzzz"));
}

TEST(FixedRecord, IntegersAreLittleEndian) {
    QByteArray rec(8, 0);
    writeInt32(rec, 2, -2);
    EXPECT_EQ(rec.mid(2, 4), QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(readInt32(rec, 2), -2);
    // Offset 4 overlaps the upper half of the value at offset 2, yet the unsigned value reads back
    // in full.
    writeUInt32(rec, 4, 0xFF000005u);
    EXPECT_EQ(readUInt32(rec, 4), 0xFF000005u);
}

TEST(FixedRecord, AtomicWriteReplacesWholeOrReportsError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("CfgTest");
    EXPECT_TRUE(writeFileAtomically(path, QByteArray(100, 'a')).isEmpty());
    // readFile returns at most the given size, here 50 of the 100 bytes.
    auto r = readFile(path, 50);
    EXPECT_TRUE(r.exists);
    EXPECT_EQ(r.data, QByteArray(50, 'a'));
    EXPECT_FALSE(writeFileAtomically(dir.filePath("no/such/dir/file"), "x").isEmpty());
    EXPECT_FALSE(readFile(dir.filePath("missing"), 10).exists);
}

TEST(FixedRecord, AtomicWriteGoesThroughALinkAndKeepsTheFilesMode) {
    QTemporaryDir dir;
    const QString real = dir.filePath("shared/CmdConfig");
    const QString link = dir.filePath("CmdConfig");
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    ASSERT_TRUE(writeFileAtomically(real, "old").isEmpty());
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(writeFileAtomically(link, "new").isEmpty());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real, 10).data, QByteArray("new"));
    // Owner, group and others (the "user" bits only repeat the owner's for us).
    EXPECT_EQ(QFile::permissions(real) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QDir(dir.filePath("shared")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"CmdConfig"});
}

// What a save killed halfway leaves goes at the next run; a user's own copies stay.
TEST(FixedRecord, StagedCopiesOfAKilledSaveAreCleared) {
    QTemporaryDir dir;
    const QStringList left{"CmdConfig.parvelo-saving", "AddCmd.bak.parvelo-saving.AbCdEf"};
    // Only names that end in the staging marker, or in the marker plus a suffix, count as staged;
    // a marker followed by .txt does not.
    const QStringList kept{"CmdConfig", "CmdConfig.backup", "notes.parvelo-saving.txt"};
    for (const QString& name : left + kept)
        ASSERT_TRUE(writeFileAtomically(dir.filePath(name), "x").isEmpty());
    removeStagedCopies(dir.path());
    QStringList after = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = kept;
    after.sort();
    expected.sort();
    EXPECT_EQ(after, expected);
}
