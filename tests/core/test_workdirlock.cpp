// One run per working directory: the lock names its holder, and the lock of a process that
// has ended is taken over. Processes are real: a forked child holds or leaves the lock.
#include "core/WorkDirLock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <QDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// QLockFile tells a lock's holder by the process and the application's name.
class WorkDirLockTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[11] = "core_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
};

} // namespace

TEST_F(WorkDirLockTest, SecondRunIsToldWhoHoldsTheDirectoryUntilItEnds) {
    {
        WorkDirLock first(dir.path());
        ASSERT_EQ(first.acquire(), WorkDirLock::State::Held);
        WorkDirLock second(dir.path());
        EXPECT_EQ(second.acquire(), WorkDirLock::State::Elsewhere);
        EXPECT_EQ(second.holderPid(), QCoreApplication::applicationPid());
        EXPECT_TRUE(
            second.question(dir.path()).contains(QStringLiteral("process %1").arg(::getpid())))
            << second.question(dir.path()).toStdString();
    }
    WorkDirLock next(dir.path());
    EXPECT_EQ(next.acquire(), WorkDirLock::State::Held);
}

TEST_F(WorkDirLockTest, LockOfAProcessThatHasEndedIsTakenOver) {
    const pid_t child = ::fork();
    if (child == 0) {
        WorkDirLock lock(dir.path());
        // _exit leaves the lock file behind, as a crash or a SIGKILL does.
        ::_exit(lock.acquire() == WorkDirLock::State::Held ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(WorkDirLock::FileName)));

    WorkDirLock lock(dir.path());
    EXPECT_EQ(lock.acquire(), WorkDirLock::State::Held);
}

// A directory or a FIFO under the lock's name: no run could hold the directory. It is said,
// and treated as held elsewhere (the read-only choice), and a FIFO is never opened (that
// would hold the start until a writer came).
TEST_F(WorkDirLockTest, ALockNameThatIsNoFileIsSaidAndNeverOpened) {
    const QString path = dir.filePath(WorkDirLock::FileName);
    const std::function<bool()> makers[] = {
        [&] { return QDir().mkdir(path); },
        [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
    };
    for (const auto& make : makers) {
        ASSERT_TRUE(make());
        WorkDirLock lock(dir.path());
        EXPECT_EQ(lock.acquire(), WorkDirLock::State::Blocked);
        EXPECT_TRUE(lock.question(dir.path()).contains(path + " is not a regular file"))
            << lock.question(dir.path()).toStdString();
        EXPECT_FALSE(lock.readOnlyReason().isEmpty());
        QFileInfo(path).isDir() ? QDir().rmdir(path) : QFile::remove(path);
    }
}
