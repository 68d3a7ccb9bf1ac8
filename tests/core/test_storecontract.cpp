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

#include <functional>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFiles.h"

namespace {

// A reset that rewrites a file with something in it keeps the old one beside it first.
QString keptAs(qsizetype bytes, const QString& path) {
    return bytes == 0 ? QString() : "\nThe previous file is kept as " + path + ".bak";
}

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
        FixedRecord::writeInt32(file, 36 * MacroList::kSize + 102500, 12344); // list 37's marker
        return file;
    }
    static QString resetMessage(qsizetype bytes, const QString& path) {
        return "The problem is with the configuration file, it will be overwritten" +
               keptAs(bytes, path);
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
    static QString resetMessage(qsizetype, const QString&) { return {}; }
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
    static QString resetMessage(qsizetype bytes, const QString&) {
        return QString("CfgVexa: unexpected end of file (%1 of 5172 bytes)").arg(bytes);
    }
    // An empty file is the first run's "not yet written": the defaults, without a word.
    static std::optional<QByteArray> partLoaded(const QByteArray& file) {
        return file.isEmpty() ? std::optional(MainSettings().raw()) : std::nullopt;
    }
    static void change(Store& s) { s.setPortName("ttyACM1"); }
};

struct AddCmdStoreFile {
    using Store = CmdListStore;
    static constexpr const char* name = "AddCmd";
    static constexpr qsizetype size = CmdListFile::Size;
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
        FixedRecord::writeInt32(file, 36 * CmdList::Size + 27264, 12344); // list 37's marker
        return file;
    }
    static QString resetMessage(qsizetype bytes, const QString& path) {
        return "Additional configuration file problem. It will be overwritten." +
               keptAs(bytes, path);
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

using Stores = ::testing::Types<MacroFile, HistoryFile, SettingsFile, AddCmdStoreFile>;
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
        EXPECT_EQ(r.messages(), QStringList{T::resetMessage(0, this->path)});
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
        EXPECT_EQ(r.messages(), QStringList{T::resetMessage(c.file.size(), this->path)});
        EXPECT_EQ(T::image(this->store), this->defaults());
        EXPECT_EQ(readAll(this->path), T::resetRewrites ? this->defaults() : c.file);
        const QString backup = this->path + ".bak";
        EXPECT_EQ(QFileInfo::exists(backup), T::resetRewrites && !c.file.isEmpty());
        if (QFileInfo::exists(backup)) {
            EXPECT_EQ(readAll(backup), c.file);
        }
        QFile::remove(backup);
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

// Tests run as root, which reads a file of mode 000 all the same: a directory or a FIFO in
// the file's place is what no one can read as a file. A FIFO is refused without opening it,
// which would wait for a writer that never comes. Whatever the store then holds is not the
// user's: it is not written, not even once the file can be read again.
TYPED_TEST(StoredFileContract, UnreadableFileIsReportedAndNeverWrittenOver) {
    using T = TypeParam;
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const std::vector<Case> cases{
        {"directory", [](const QString& p) { return QDir().mkdir(p); }},
        {"FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make(this->path));
        typename T::Store store;
        const StoreLoad r = store.load(this->path);
        EXPECT_EQ(r.outcome, StoreLoad::Outcome::Unreadable);
        EXPECT_TRUE(r.error.startsWith(this->path + ": ")) << r.error.toStdString();
        EXPECT_EQ(r.messages(), QStringList{r.error});
        EXPECT_EQ(T::image(store), this->defaults());

        // The fault passes: the user's file is back before the save.
        QFile::remove(this->path);
        QDir().rmdir(this->path);
        writeAll(this->path, T::valid());
        T::change(store);
        const StoreSave saved = store.save(this->path);
        EXPECT_FALSE(saved.written);
        EXPECT_TRUE(saved.error.isEmpty());
        EXPECT_TRUE(saved.withheld.contains(r.error)) << saved.withheld.toStdString();
        EXPECT_EQ(readAll(this->path), T::valid());
        QFile::remove(this->path);
    }
}

// A file its user may write but not read (mode 200, or a read error on a flaky disk) in a
// directory the user may write: the load fails, and the file keeps every byte.
TYPED_TEST(StoredFileContract, FileTheUserCannotReadKeepsEveryByte) {
    using T = TypeParam;
    writeAll(this->path, T::valid());
    const auto loadAndSave = [this] {
        typename T::Store store;
        const StoreLoad r = store.load(this->path);
        T::change(store);
        const StoreSave saved = store.save(this->path);
        return r.outcome == StoreLoad::Outcome::Unreadable && !saved.written;
    };
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(this->path), 0200), 0);
        EXPECT_TRUE(loadAndSave());
    } else {
        // No file mode stops the superuser: the store is tried by an ordinary user, to
        // whom the file is write-only.
        ASSERT_EQ(::chmod(QFile::encodeName(this->path), 0602), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(this->dir.path()), 0777), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            ::_exit(loadAndSave() ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ::chmod(QFile::encodeName(this->path), 0600);
    EXPECT_EQ(readAll(this->path), T::valid());
    EXPECT_FALSE(QFileInfo::exists(this->path + ".bak"));
}

// A run that is not to write (another run has the directory) creates, resets and saves
// nothing, and says nothing of it at a save: the user chose it.
TYPED_TEST(StoredFileContract, HeldStoreWritesNothing) {
    using T = TypeParam;
    std::vector<std::optional<QByteArray>> files{std::nullopt};
    if (const std::optional<QByteArray> damaged = T::damaged())
        files.push_back(damaged);
    for (const std::optional<QByteArray>& file : files) {
        SCOPED_TRACE(file ? "damaged" : "missing");
        if (file)
            writeAll(this->path, *file);
        typename T::Store store;
        store.holdWrites("read-only");
        store.load(this->path);
        T::change(store);
        const StoreSave saved = store.save(this->path);
        EXPECT_EQ(saved.written, false);
        EXPECT_TRUE(saved.error.isEmpty());
        EXPECT_TRUE(saved.withheld.isEmpty());
        EXPECT_EQ(QFileInfo::exists(this->path), bool(file));
        if (file) {
            EXPECT_EQ(readAll(this->path), *file);
        }
        EXPECT_FALSE(QFileInfo::exists(this->path + ".bak"));
    }
}

// The reset of a damaged file waits for its copy: without one, the file stays as it is.
TYPED_TEST(StoredFileContract, DamagedFileIsNotResetWithoutItsCopy) {
    using T = TypeParam;
    const std::optional<QByteArray> damaged = T::damaged();
    if (!damaged || !T::resetRewrites)
        GTEST_SKIP() << "this file is not rewritten at a reset";
    writeAll(this->path, *damaged);
    // A directory with something in it cannot be replaced by the copy.
    ASSERT_TRUE(QDir().mkpath(this->path + ".bak/taken"));
    const StoreLoad r = this->store.load(this->path);
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Reset);
    ASSERT_EQ(r.messages().size(), 2);
    EXPECT_EQ(r.messages().at(0), T::resetMessage(0, this->path));
    EXPECT_TRUE(r.messages().at(1).startsWith(this->path + ".bak")) << r.error.toStdString();
    EXPECT_EQ(readAll(this->path), *damaged);

    T::change(this->store);
    const StoreSave saved = this->store.save(this->path);
    EXPECT_FALSE(saved.written);
    EXPECT_FALSE(saved.withheld.isEmpty());
    EXPECT_EQ(readAll(this->path), *damaged);
}

// A disk that fills part-way through a save: the old file stays whole, and the report
// names the file and the system's reason rather than a short write's "Unknown error".
TYPED_TEST(StoredFileContract, FullDiskLeavesTheOldFileAndSaysNoSpace) {
    using T = TypeParam;
    // Room for the file and half a copy: the new file is written beside the old one.
    SmallDisk disk(T::size * 3 / 2 + 4096);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    const QString path = disk.filePath(T::name);
    writeAll(path, T::valid());
    typename T::Store store;
    ASSERT_EQ(store.load(path).outcome, StoreLoad::Outcome::Read);
    T::change(store);
    const StoreSave saved = store.save(path);
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(saved.error, path + ": " + qt_error_string(ENOSPC));
    EXPECT_EQ(readAll(path), T::valid());
}
