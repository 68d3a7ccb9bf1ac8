/*
 * Tests MacroStore's file, which holds 100 MacroList records laid end to end, each kRec bytes
 * long. A load reads the file when it is valid. When the file is missing, short or carries a bad
 * marker, the load resets every list to its defaults and rewrites the whole file; an unreadable
 * path is only reported. userImage builds a valid image that differs from the defaults and has
 * patterned reserved areas, so a reset or a lost byte shows when whole images are compared.
 */
#include "core/FixedRecord.h"
#include "core/MacroStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace {

constexpr qsizetype kRec = MacroList::kSize;
// The tail field at 102296 takes 1 + 101 bytes, so this area starts right after it, and its 102
// bytes end at the marker at 102500.
constexpr qsizetype kReserved1 = 102398;
// 102508 + 72 = 102580, the record size, so this second area runs to the end of the record.
constexpr qsizetype kReserved2 = 102508;

// A valid file whose lists differ from the defaults and whose reserved areas carry a
// pattern, so that a reset or a lost byte shows.
QByteArray userImage() {
    MacroStore s;
    for (int n = 1; n <= MacroStore::kLists; ++n) {
        MacroList& l = s.list(n);
        l.resetToDefaults(n);
        l.setListName(QString("Mine %1").arg(n));
        l.setCmdName(3, "ping");
        l.setCmdData(3, "AT");
        // Even lists are hex and odd lists are text, so a reset of the data mode shows.
        l.setHex(n % 2 == 0);
        QByteArray raw = l.raw();
        raw.replace(kReserved1, 102, QByteArray(102, char(0xA5)));
        raw.replace(kReserved2, 72, QByteArray(72, char(0x5A)));
        // The pattern is written into a raw copy and loaded back through the raw constructor.
        l = MacroList(raw);
    }
    return s.toBytes();
}

QByteArray record(const QByteArray& image, int n) {
    // Record n starts at (n - 1) × kRec; for example, list 2 starts at 102580.
    return image.mid((n - 1) * kRec, kRec);
}

struct StoreFile : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(kCmdConfigFileName);
    MacroStore store;
};

} // namespace

TEST_F(StoreFile, FirstStartWritesTheDefaultFile) {
    const StoreLoad r = store.load(path);
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Reset);
    EXPECT_TRUE(r.error.isEmpty());

    const QByteArray image = readAll(path);
    // 10258000 = 100 × 102580, one default record per list.
    ASSERT_EQ(image.size(), 10258000);
    for (int n = 1; n <= 100; ++n) {
        QByteArray expected(kRec, '\0');
        const QByteArray name = "List " + QByteArray::number(n);
        // The default name "List n" is stored as a length byte and then its text, for example 6
        // and then the six bytes of "List 7".
        expected.replace(0, name.size() + 1, char(name.size()) + name);
        expected.replace(102296, 4, QByteArray("\x03$0D", 4));
        expected.replace(102500, 4, QByteArray("\x39\x30\0\0", 4));
        ASSERT_EQ(record(image, n), expected) << "list " << n;
    }
    EXPECT_EQ(store.list(100).ListName(), "List 100");
    EXPECT_FALSE(store.list(100).isHex());
}

TEST_F(StoreFile, DamagedFileResetsEveryListAndIsRewritten) {
    struct Case {
        const char* what;
        qsizetype keep; // bytes of the valid image kept
        int badMarker;  // list whose marker is spoilt, 0 for none
        int lastRead;   // last list whose reserved bytes were read
    };
    const Case cases[] = {
        {"99 whole records and a partial one", 99 * kRec + 500, 0, 99},
        {"wrong marker in list 37", 100 * kRec, 37, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray image = userImage().left(c.keep);
        if (c.badMarker)
            FixedRecord::writeInt32(image, (c.badMarker - 1) * kRec + 102500, 12344);
        writeAll(path, image);

        EXPECT_EQ(store.load(path).outcome, StoreLoad::Outcome::Reset);
        const QByteArray written = readAll(path);
        ASSERT_EQ(written.size(), MacroStore::kFileSize);
        for (int n : {1, 36, 37, 38, 100}) {
            const MacroList l(record(written, n));
            EXPECT_EQ(l.ListName(), QString("List %1").arg(n));
            EXPECT_TRUE(l.CmdName(3).isEmpty());
            EXPECT_TRUE(l.CmdData(3).isEmpty());
            EXPECT_FALSE(l.isHex());
            EXPECT_TRUE(l.hasValidMarker());
            EXPECT_EQ(l.Tail(), "$0D");
            // Reserved bytes are kept for each record read, up to and including the one found bad,
            // and are zero after it. With list 37's marker spoilt, list 37 keeps 0xA5 while lists
            // 38 and 100 get zeros.
            const char reserved = n <= c.lastRead ? char(0xA5) : '\0';
            EXPECT_EQ(l.raw().mid(kReserved1, 102), QByteArray(102, reserved)) << n;
        }
    }
}

TEST_F(StoreFile, RecordsPastTheHundredthAreDroppedAtTheNextSave) {
    const QByteArray image = userImage();
    // A 101st record after the valid image still loads as Read, but it is not held, so the next
    // save writes back exactly the 100-record image.
    writeAll(path, image + record(image, 1));
    EXPECT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(store.list(100).ListName(), "Mine 100");
    EXPECT_EQ(store.save(path).error, QString());
    EXPECT_EQ(readAll(path), image);
}

TEST_F(StoreFile, EmptyTailReadsAsCrAndIsWrittenAtTheNextSave) {
    QByteArray image = userImage();
    // This is list 5's tail length byte; setting it to zero makes that tail empty.
    image[4 * kRec + 102296] = 0; // list 5
    writeAll(path, image);
    EXPECT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(store.list(5).Tail(), "$0D");
    // Loading does not rewrite the file; the "$0D" reaches the file only at the next save.
    EXPECT_EQ(readAll(path), image);

    ASSERT_EQ(store.save(path).error, QString());
    EXPECT_EQ(readAll(path).mid(4 * kRec + 102296, 4), QByteArray("\x03$0D", 4));
}

TEST_F(StoreFile, UninterpretedBytesSurviveALoadAndASave) {
    QByteArray image = userImage();
    // Bytes after a text's length are not part of the text, but they are kept.
    image.replace(20 * kRec + 12248 + 52 * 7 + 1, 4, "junk");
    writeAll(path, image);
    ASSERT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    store.SetCmdName(21, 9, "AB");
    ASSERT_EQ(store.save(path).error, QString());

    // Name 9 lies one 52-byte stride after name 8. Only its length byte and text change, and the
    // junk before it comes through the save unchanged.
    image.replace(20 * kRec + 12248 + 52 * 8, 3,
                  "\x02"
                  "AB");
    EXPECT_EQ(readAll(path), image);
}

TEST_F(StoreFile, CyrillicTextKeepsItsCodePageBytes) {
    const QByteArray cp1251("\xD1\xEF\xE8\xF1\xEE\xEA 1"); // "Список 1"
    QByteArray image = userImage();
    image.replace(0, cp1251.size() + 1, char(cp1251.size()) + cp1251);
    writeAll(path, image);
    ASSERT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(store.list(1).ListName(), QString::fromUtf8("Список 1"));

    // Setting the same name again must encode it to the same code page bytes.
    store.list(1).setListName(QString::fromUtf8("Список 1"));
    ASSERT_EQ(store.save(path).error, QString());
    EXPECT_EQ(readAll(path), image);
}

TEST_F(StoreFile, UnreadableFileIsReportedAndLeftAlone) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(kCmdConfigFileName));
    const StoreLoad r = store.load(path);
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Unreadable);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The failed load leaves the store with its default names and does not touch the directory.
    EXPECT_EQ(store.list(2).ListName(), "List 2");
    EXPECT_FALSE(MacroStore().save(dir.filePath("no/such/dir/CmdConfig")).error.isEmpty());
}

// The file read ahead serves the next load of its own path only, and only once: a later
// load, or one of another path, reads what the file holds then.
TEST_F(StoreFile, ReadAheadServesOneLoadOfItsPath) {
    const QByteArray image = userImage();
    writeAll(path, image);
    store.readAhead(path);
    ASSERT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(store.toBytes(), image);

    QByteArray changed = image;
    changed.replace(0, 5, QByteArray("\x04Next", 5));
    writeAll(path, changed);
    ASSERT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(store.list(1).ListName(), "Next");

    const QString other = dir.filePath("Other");
    writeAll(other, image);
    store.readAhead(other);
    ASSERT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(store.list(1).ListName(), "Next");
}
