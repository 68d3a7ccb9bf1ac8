// One contract for the four stored files: how each load ends, what the user is told, what
// the store then holds and what becomes of the file. The format of each file is tested
// beside its store; here only the shared behaviour is.
#include "core/CmdHistory.h"
#include "core/CmdListStore.h"
#include "core/FixedRecord.h"
#include "core/MacroStore.h"
#include "core/MainSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "TestFiles.h"

namespace {

struct MacroFile {
    using Store = MacroStore;
    static constexpr const char* name = kCmdConfigFileName;
    static constexpr qsizetype size = MacroStore::kFileSize;
    static constexpr bool missingIsCreated = false;
    static constexpr bool resetRewrites = true;

    static QByteArray image(const Store& s) { return s.toBytes(); }
    static QByteArray valid() {
        MacroStore s;
        s.resetToDefaults();
        s.list(7).setListName("Mine");
        return s.toBytes();
    }
    static std::optional<QByteArray> damaged() {
        QByteArray file = valid();
        FixedRecord::writeInt32(file, 36 * TMacroList::kSize + 102500, 12344); // list 37's marker
        return file;
    }
    static QString resetMessage(qsizetype) {
        return "The problem is with the configuration file, it will be overwritten";
    }
    static std::optional<QByteArray> partLoaded(const QByteArray&) { return std::nullopt; }
    static void change(Store& s) { s.list(100).setListName("Changed"); }
};

struct HistoryFile {
    using Store = CmdHistory;
    static constexpr const char* name = "OldCmdList";
    static constexpr qsizetype size = CmdHistory::FileSize;
    static constexpr bool missingIsCreated = true;
    static constexpr bool resetRewrites = false;

    static QByteArray image(const Store& s) { return s.toFileBytes(); }
    static QByteArray valid() {
        QByteArray file(size, '\0');
        FixedRecord::writeShortString(file, 0, 255, "AT");
        FixedRecord::writeShortString(file, 499 * 256, 255, "oldest");
        return file;
    }
    // Any bytes make a history: it has no marker to spoil.
    static std::optional<QByteArray> damaged() { return std::nullopt; }
    static QString resetMessage(qsizetype) { return {}; }
    // A short file gives the whole records it holds; the rest are empty.
    static std::optional<QByteArray> partLoaded(const QByteArray& file) {
        QByteArray part = file.left(file.size() / 256 * 256);
        return part + QByteArray(size - part.size(), '\0');
    }
    static void change(Store& s) { s.record("ATZ"); }
};

struct SettingsFile {
    using Store = MainSettings;
    static constexpr const char* name = kCfgVexaFileName;
    static constexpr qsizetype size = MainSettings::kSize;
    static constexpr bool missingIsCreated = true;
    // Shutdown writes the whole record anyway.
    static constexpr bool resetRewrites = false;

    static QByteArray image(const Store& s) { return s.raw(); }
    static QByteArray valid() {
        MainSettings s;
        s.setPortName("ttyUSB0");
        s.setCurrentList(7);
        return s.raw();
    }
    // Out-of-range numbers are read into range; nothing else can be wrong but the size.
    static std::optional<QByteArray> damaged() { return std::nullopt; }
    static QString resetMessage(qsizetype bytes) {
        return QString("CfgVexa: unexpected end of file (%1 of 5172 bytes)").arg(bytes);
    }
    // An empty file is the first run's "not yet written": the defaults, without a word.
    static std::optional<QByteArray> partLoaded(const QByteArray& file) {
        return file.isEmpty() ? std::optional(MainSettings().raw()) : std::nullopt;
    }
    static void change(Store& s) { s.setPortName("ttyACM1"); }
};

struct CmdListFile {
    using Store = CmdListStore;
    static constexpr const char* name = "AddCmd";
    static constexpr qsizetype size = TCmdListFile::Size;
    static constexpr bool missingIsCreated = false;
    static constexpr bool resetRewrites = true;

    static QByteArray image(const Store& s) { return s.CmdListImage().bytes(); }
    static QByteArray valid() {
        QTemporaryDir dir;
        CmdListStore s;
        s.load(dir.filePath(name));
        s.list(7).setListName("Mine");
        s.setStoreChanged();
        s.save(dir.filePath(name));
        return s.CmdListImage().bytes();
    }
    static std::optional<QByteArray> damaged() {
        QByteArray file = valid();
        FixedRecord::writeInt32(file, 36 * TCmdList::Size + 27264, 12344); // list 37's marker
        return file;
    }
    static QString resetMessage(qsizetype) {
        return "Additional configuration file problem. It will be overwritten.";
    }
    static std::optional<QByteArray> partLoaded(const QByteArray&) { return std::nullopt; }
    static void change(Store& s) {
        s.list(100).setListName("Changed");
        s.setStoreChanged();
    }
};

template <class T> class StoredFileContract : public ::testing::Test {
protected:
    using Store = typename T::Store;
    QTemporaryDir dir;
    QString path = dir.filePath(T::name);
    Store store;

    // What every store holds when it has no file to go by.
    QByteArray defaults() {
        QTemporaryDir other;
        Store fresh;
        fresh.load(other.filePath(T::name));
        return T::image(fresh);
    }
};

using Stores = ::testing::Types<MacroFile, HistoryFile, SettingsFile, CmdListFile>;
class StoreNames {
public:
    template <class T> static std::string GetName(int) { return T::name; }
};
TYPED_TEST_SUITE(StoredFileContract, Stores, StoreNames);

} // namespace

TYPED_TEST(StoredFileContract, MissingFileIsCreatedOrResetWithItsMessage) {
    using T = TypeParam;
    const StoreLoad r = this->store.load(this->path);
    EXPECT_TRUE(r.error.isEmpty());
    if (T::missingIsCreated) {
        EXPECT_EQ(r.outcome, StoreLoad::Outcome::Created);
        EXPECT_TRUE(r.messages().isEmpty());
    } else {
        EXPECT_EQ(r.outcome, StoreLoad::Outcome::Reset);
        EXPECT_EQ(r.messages(), QStringList{T::resetMessage(0)});
        EXPECT_EQ(readAll(this->path), T::image(this->store));
    }
    EXPECT_TRUE(QFileInfo::exists(this->path));
    EXPECT_EQ(T::image(this->store), this->defaults());
}

TYPED_TEST(StoredFileContract, EmptyShortOrDamagedFileFallsBackToTheDefaults) {
    using T = TypeParam;
    struct Case {
        const char* what;
        QByteArray file;
    };
    std::vector<Case> cases{{"empty", {}}, {"short by one byte", T::valid().chopped(1)}};
    if (const std::optional<QByteArray> damaged = T::damaged())
        cases.push_back({"wrong marker", *damaged});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(this->path, c.file);
        const StoreLoad r = this->store.load(this->path);
        EXPECT_TRUE(r.error.isEmpty());
        if (const std::optional<QByteArray> part = T::partLoaded(c.file)) {
            EXPECT_EQ(r.outcome, StoreLoad::Outcome::Read);
            EXPECT_TRUE(r.messages().isEmpty());
            EXPECT_EQ(T::image(this->store), *part);
            EXPECT_EQ(readAll(this->path), c.file);
            continue;
        }
        EXPECT_EQ(r.outcome, StoreLoad::Outcome::Reset);
        EXPECT_EQ(r.messages(), QStringList{T::resetMessage(c.file.size())});
        EXPECT_EQ(T::image(this->store), this->defaults());
        EXPECT_EQ(readAll(this->path), T::resetRewrites ? this->defaults() : c.file);
    }
}

TYPED_TEST(StoredFileContract, LongFileLoadsItsFirstSizeOfBytes) {
    using T = TypeParam;
    const QByteArray file = T::valid();
    ASSERT_EQ(file.size(), T::size);
    ASSERT_NE(file, this->defaults());
    writeAll(this->path, file + QByteArray(1000, '\x7F'));
    const StoreLoad r = this->store.load(this->path);
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Read);
    EXPECT_TRUE(r.messages().isEmpty());
    EXPECT_EQ(T::image(this->store), file);
}

TYPED_TEST(StoredFileContract, SavedChangeReadsBackAtTheExactSize) {
    using T = TypeParam;
    writeAll(this->path, T::valid());
    ASSERT_EQ(this->store.load(this->path).outcome, StoreLoad::Outcome::Read);
    T::change(this->store);
    const StoreSave saved = this->store.save(this->path);
    EXPECT_TRUE(saved.written);
    EXPECT_TRUE(saved.error.isEmpty());
    const QByteArray file = readAll(this->path);
    EXPECT_EQ(file.size(), T::size);
    EXPECT_NE(file, T::valid());

    typename T::Store again;
    EXPECT_EQ(again.load(this->path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(T::image(again), file);
}

// Tests run as root, which reads a file of mode 000 all the same: a directory in the
// file's place is what no one can read as a file, nor replace by one.
TYPED_TEST(StoredFileContract, UnreadableFileIsReportedLeftAloneAndNotWritten) {
    using T = TypeParam;
    ASSERT_TRUE(QDir(this->dir.path()).mkdir(T::name));
    const StoreLoad r = this->store.load(this->path);
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Unreadable);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.messages(), QStringList{r.error});
    EXPECT_TRUE(QFileInfo(this->path).isDir());
    EXPECT_EQ(T::image(this->store), this->defaults());

    T::change(this->store);
    const StoreSave saved = this->store.save(this->path);
    EXPECT_FALSE(saved.written);
    EXPECT_FALSE(saved.error.isEmpty());
    EXPECT_TRUE(QFileInfo(this->path).isDir());
}
