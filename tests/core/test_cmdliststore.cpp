/*
 * Tests CmdListStore, which holds 100 command lists of 32 rows plus the window's settings, and
 * keeps them in one fixed-size file. The tests check the default file a first start writes, byte
 * by byte, and that a wrong list marker resets and rewrites everything. They also check that a
 * save writes only when a field really differs and keeps bytes the store does not interpret. Text
 * lengths, the list range and file errors are checked against their limits too.
 */
#include "core/CmdListStore.h"
#include "core/FixedRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// 100 lists of 27536 bytes end at 2753600, where a 288-byte settings block runs to the end of the
// file.
constexpr qsizetype kFileSize = 2753888;
constexpr qsizetype kListSize = 27536;
constexpr qsizetype kConfig = 2753600;

qsizetype listAt(int list) {
    return kListSize * (list - 1);
}
// Each list starts with its 256-byte name, then 32 rows of 844 bytes; 256+32*844=27264 is where
// the list marker sits.
qsizetype entryAt(int list, int row) {
    return listAt(list) + 256 + 844 * (row - 1);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Saves as the window does: with the states its setting controls hold.
StoreSave saveAs(CmdListStore& store, const QString& path, const CmdListSettings& controls) {
    store.setSettings(controls);
    return store.save(path);
}

class CmdListStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("AddCmd");

    // A valid file as the first start creates it.
    QByteArray defaultFile() {
        CmdListStore store;
        store.load(dir.filePath("seed"));
        return fileBytes(dir.filePath("seed"));
    }
};

} // namespace

TEST_F(CmdListStoreTest, FirstStartCreatesTheDefaultFileByteExact) {
    CmdListStore store;
    const StoreLoad result = store.load(path);
    EXPECT_EQ(result.outcome, StoreLoad::Outcome::Reset);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(store.settings().ManualChecked);
    EXPECT_FALSE(store.settings().AutoChecked || store.settings().CyclicChecked ||
                 store.settings().AllListsChecked);
    EXPECT_EQ(store.ShownList(), 1);
    EXPECT_EQ(store.FirstList(), 1);
    EXPECT_EQ(store.LastList(), 100);

    const QByteArray file = fileBytes(path);
    ASSERT_EQ(file.size(), kFileSize);
    for (int list : {1, 37, 100}) {
        const QByteArray name = "List_" + QByteArray::number(list);
        // Each string field is a length byte followed by the text.
        EXPECT_EQ(file.mid(listAt(list), name.size() + 1), char(name.size()) + name);
        EXPECT_EQ(file.mid(listAt(list) + 27264, 4), QByteArray("\xE1\xEE\x9C\x01", 4));
        EXPECT_EQ(file.at(listAt(list) + 27524), 0);                       // IsCurrent
        EXPECT_EQ(file.mid(listAt(list) + 27528, 4), QByteArray(4, '\0')); // ASCII
        for (int row : {1, 32}) {
            // Within a row, the command string starts at +1, the tail at +257, the pause at +308,
            // and the help text at +317 after its length byte.
            const qsizetype e = entryAt(list, row);
            const QByteArray cmd =
                "Cmd_" + QByteArray::number(list) + "_" + QByteArray::number(row);
            EXPECT_EQ(file.at(e), 0);
            EXPECT_EQ(file.mid(e + 1, cmd.size() + 1), char(cmd.size()) + cmd);
            EXPECT_EQ(file.mid(e + 257, 4), QByteArray("\x03$0D"));
            EXPECT_EQ(file.mid(e + 308, 4), QByteArray("\xE8\x03\0\0", 4));
            EXPECT_EQ(file.mid(e + 317, 49), "Double click will open the command editing window");
        }
    }
    EXPECT_EQ(file.mid(kConfig, 15), QByteArray("\1\0\0\0\1\0\0\0\x64\0\0\0\1\1\1", 15));

    CmdListStore again;
    EXPECT_EQ(again.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(again.list(100).entry(32).CmdText(), "Cmd_100_32");
    EXPECT_EQ(again.list(5).entry(3).Tail(), "$0D");
}

TEST_F(CmdListStoreTest, WrongMarkerResetsEveryListAndRewritesAtOnce) {
    QByteArray file = defaultFile();
    // List 1 gets another name but keeps a valid marker, so its reset shows that the one bad
    // marker, in list 37, resets every list.
    FixedRecord::writeShortString(file, listAt(1), 255, "Kept?");
    FixedRecord::writeInt32(file, listAt(37) + 27264, 12345);
    writeBytes(path, file);

    CmdListStore store;
    EXPECT_EQ(store.load(path).outcome, StoreLoad::Outcome::Reset);
    EXPECT_EQ(store.list(1).ListName(), "List_1");
    EXPECT_EQ(store.list(37).Marker(), CmdList::ListMarker);
    const QByteArray rewritten = fileBytes(path);
    EXPECT_EQ(FixedRecord::readShortString(rewritten, listAt(1), 255), "List_1");
    EXPECT_EQ(FixedRecord::readInt32(rewritten, listAt(37) + 27264), CmdList::ListMarker);
}

TEST_F(CmdListStoreTest, LongerFileLoadsItsFirstRecordAndSavesAtExactSize) {
    // The 5000 extra bytes are ignored on load and cut off by the save.
    writeBytes(path, defaultFile() + QByteArray(5000, 'x'));
    CmdListStore store;
    EXPECT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    store.list(2).entry(1).setCmdText("AT");
    store.setStoreChanged();
    EXPECT_TRUE(saveAs(store, path, {}).written);
    EXPECT_EQ(QFileInfo(path).size(), kFileSize);
}

TEST_F(CmdListStoreTest, OpensOnTheHighestCurrentList) {
    struct Case {
        std::vector<int> flagged;
        int shown;
        bool changedByShowing;
    };
    // With lists 5 and 9 flagged, the higher one, 9, is shown, and showing it again clears list
    // 5's flag, which counts as a change. With none flagged, list 1 is shown.
    const Case cases[] = {{{12}, 12, false}, {{}, 1, false}, {{5, 9}, 9, true}};
    for (const Case& c : cases) {
        QByteArray file = defaultFile();
        for (int list : c.flagged)
            file[listAt(list) + 27524] = 1;
        writeBytes(path, file);
        CmdListStore store;
        EXPECT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
        EXPECT_EQ(store.ShownList(), c.shown);
        store.setShownList(store.ShownList());
        EXPECT_EQ(store.StoreChanged(), c.changedByShowing) << c.shown;
        for (int list = 1; list <= 100; ++list)
            EXPECT_EQ(store.list(list).IsCurrent(), list == c.shown);
    }
}

TEST_F(CmdListStoreTest, SavesOnlyARealChange) {
    CmdListStore opened;
    opened.load(path);
    // The inode and modification time show whether the file was written at all, not only whether
    // its bytes match.
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &before), 0);

    // Showing the list a fresh file opens on takes the flag from no other list.
    opened.setShownList(1);
    EXPECT_FALSE(opened.StoreChanged());
    EXPECT_FALSE(saveAs(opened, path, {}).written);

    // Marked changed, but every field compares equal: remains after a string do not count.
    CmdListStore store;
    store.load(path);
    store.list(3).entry(4).setCmdText("Cmd_3_4 longer");
    // The text is back as it was, but the bytes after it still hold " longer"; only the counted
    // text is compared.
    store.list(3).entry(4).setCmdText("Cmd_3_4");
    store.setStoreChanged();
    EXPECT_FALSE(saveAs(store, path, {}).written);
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    CmdListSettings cyclic;
    cyclic.CyclicChecked = true;
    // Byte +2 of the settings block holds Cyclic.
    const StoreSave saved = saveAs(store, path, cyclic);
    EXPECT_TRUE(saved.written);
    EXPECT_TRUE(saved.error.isEmpty());
    const QByteArray file = fileBytes(path);
    EXPECT_EQ(file.at(kConfig + 2), 1);
    // The lists are unchanged; the remains of the longer text went along with them.
    QByteArray lists = defaultFile().left(kConfig);
    // The text starts at +2 after the length byte, and Cmd_3_4 fills 7 bytes, so the remains start
    // at +9.
    lists.replace(entryAt(3, 4) + 9, 7, " longer");
    EXPECT_EQ(file.left(kConfig), lists);

    store.setShownList(8);
    EXPECT_TRUE(saveAs(store, path, cyclic).written);
    CmdListStore reopened;
    reopened.load(path);
    EXPECT_TRUE(reopened.settings().CyclicChecked);
    EXPECT_EQ(reopened.ShownList(), 8);
}

TEST_F(CmdListStoreTest, ReservedBytesSurviveALoadAndASave) {
    QByteArray file = defaultFile();
    // Reserved fields, padding and the bytes after a string's length, at every level.
    for (qsizetype at :
         {entryAt(4, 2) + 312, entryAt(4, 2) + 573, entryAt(4, 2) + 828, entryAt(4, 2) + 830,
          entryAt(4, 2) + 840, entryAt(4, 2) + 200, listAt(9) + 27269, listAt(9) + 27526,
          listAt(9) + 27533, kConfig + 15, kConfig + 20, kConfig + 40})
        file[at] = char(0x5A);
    FixedRecord::writeInt32(file, listAt(9) + 27528, 7);
    writeBytes(path, file);

    CmdListStore store;
    ASSERT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_FALSE(store.list(9).isHex());
    store.list(4).entry(2).setCmdText("ATZ");
    store.setStoreChanged();
    ASSERT_TRUE(saveAs(store, path, {}).written);

    QByteArray expected = file;
    // Only the length byte and the three new characters differ; every 0x5A byte is written back as
    // it was.
    expected.replace(entryAt(4, 2) + 1, 4,
                     "\x03"
                     "ATZ");
    EXPECT_EQ(fileBytes(path), expected);
}

TEST_F(CmdListStoreTest, TextsAreCutToTheirFields) {
    CmdList list;
    list.setListName(QString(300, 'n'));
    list.entry(1).setCmdText(QString(300, 'c'));
    list.entry(1).setTail(QString(60, 't'));
    list.entry(1).setHelp(QString(256, 'h'));
    EXPECT_EQ(list.ListName(), QString(255, 'n'));
    EXPECT_EQ(list.entry(1).CmdText(), QString(255, 'c'));
    // Names, commands and help keep 255 characters; the tail keeps 50.
    EXPECT_EQ(list.entry(1).Tail(), QString(50, 't'));
    EXPECT_EQ(list.entry(1).Help(), QString(255, 'h'));
    list.entry(2).setCmdText(QStringLiteral("Привет"));
    // The text is stored one byte per character, so six characters give length 6.
    EXPECT_EQ(list.entry(2).bytes().mid(1, 3), QByteArray("\x06\xCF\xF0"));
    EXPECT_EQ(list.entry(2).CmdText(), QStringLiteral("Привет"));
}

TEST_F(CmdListStoreTest, RangeIsKeptWithinTheLists) {
    struct Case {
        int storedFirst, storedLast, first, last;
    };
    // Stored values are held to 1..100, and a last list below the first is raised to it: 0..250
    // gives 1..100, and 60..40 gives 60..60.
    for (const Case& c : {Case{0, 250, 1, 100}, Case{60, 40, 60, 60}, Case{-5, -3, 1, 1},
                          Case{300, 300, 100, 100}, Case{3, 5, 3, 5}}) {
        QByteArray file = defaultFile();
        FixedRecord::writeInt32(file, kConfig + 4, c.storedFirst);
        FixedRecord::writeInt32(file, kConfig + 8, c.storedLast);
        writeBytes(path, file);
        CmdListStore store;
        store.load(path);
        EXPECT_EQ(store.FirstList(), c.first) << c.storedFirst;
        EXPECT_EQ(store.LastList(), c.last) << c.storedLast;
    }

    CmdListStore store;
    // Reads the file left by the last case, with range 3 to 5.
    store.load(path); // 3..5
    store.setLastList(40);
    // A first list past the last stops at the last, 40. A last list below the first stops at the
    // first, 7, and 101 stops at 100.
    EXPECT_EQ(store.setFirstList(150), 40);
    store.setFirstList(7);
    EXPECT_EQ(store.setLastList(0), 7);
    EXPECT_EQ(store.setLastList(101), 100);
    EXPECT_TRUE(store.StoreChanged());
}

TEST_F(CmdListStoreTest, FileSystemErrorsAreReportedAndKeepTheStore) {
    // A file that cannot be read is reported and left alone.
    ASSERT_TRUE(QDir(dir.path()).mkdir("AddCmd"));
    CmdListStore unreadable;
    const StoreLoad result = unreadable.load(path);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(result.outcome, StoreLoad::Outcome::Unreadable);
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The in-memory defaults stay, and the directory is not replaced by a file.
    EXPECT_EQ(unreadable.list(2).ListName(), "List_2");

    QTemporaryDir gone;
    const QString gonePath = gone.filePath("AddCmd");
    CmdListStore store;
    store.load(gonePath);
    const QByteArray image = store.CmdListImage().bytes();
    // Removing the directory makes the later save fail.
    ASSERT_TRUE(gone.remove());
    store.list(1).setListName("Modem");
    store.setStoreChanged();
    const StoreSave saved = saveAs(store, gonePath, {});
    EXPECT_FALSE(saved.written);
    EXPECT_FALSE(saved.error.isEmpty());
    EXPECT_EQ(store.list(1).ListName(), "Modem");
    // A failed save keeps the edit in memory and leaves CmdListImage as it was before the edit.
    EXPECT_EQ(store.CmdListImage().bytes(), image);
}
