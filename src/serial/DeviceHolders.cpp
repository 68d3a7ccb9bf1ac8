#include "DeviceHolders.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// A process directory's name, 0 for the rest of /proc (self, sys, meminfo...).
qint64 pidOf(const char* name) {
    qint64 pid = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return 0;
        pid = pid * 10 + (*c - '0');
    }
    return pid;
}

bool holds(int proc, qint64 pid, dev_t device) {
    char fdPath[40];
    std::snprintf(fdPath, sizeof fdPath, "%lld/fd", static_cast<long long>(pid));
    // Fails for another user's process: an ordinary user may look only into their own
    // processes' descriptors (and not into those that made themselves undumpable). Those
    // are left out without a word; the exclusive open already refuses whoever comes later.
    // It also fails for a process that ended since /proc was listed.
    const int fds = ::openat(proc, fdPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fds < 0)
        return false;
    const Dir dir(::fdopendir(fds));
    if (!dir) {
        ::close(fds);
        return false;
    }
    while (const dirent* e = ::readdir(dir.get())) {
        if (e->d_name[0] == '.')
            continue;
        // Following the descriptor's link reaches the open file itself, whatever name it
        // was opened by. Only its type and device number are asked for, from what the
        // kernel has cached: a descriptor on a network mount that stopped answering must
        // not hold up the Connect.
        struct statx st {};
        if (::statx(::dirfd(dir.get()), e->d_name, AT_STATX_DONT_SYNC, STATX_TYPE, &st) != 0)
            continue; // closed meanwhile
        if (S_ISCHR(st.stx_mode) && st.stx_rdev_major == ::major(device) &&
            st.stx_rdev_minor == ::minor(device))
            return true;
    }
    return false;
}

// The command name, or nothing when the process has ended meanwhile.
bool commandName(int proc, qint64 pid, QString* name) {
    char commPath[40];
    std::snprintf(commPath, sizeof commPath, "%lld/comm", static_cast<long long>(pid));
    const int fd = ::openat(proc, commPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[64];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0)
        return false;
    if (n > 0 && buffer[n - 1] == '\n')
        --n;
    *name = QString::fromLocal8Bit(buffer, n);
    return true;
}

} // namespace

QList<DeviceHolder> deviceHolders(const QString& path) {
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0 || !S_ISCHR(target.st_mode))
        return {};
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return {};
    const Dir dir(::fdopendir(proc));
    if (!dir) {
        ::close(proc);
        return {};
    }
    const qint64 self = ::getpid();
    QList<DeviceHolder> holders;
    while (const dirent* e = ::readdir(dir.get())) {
        const qint64 pid = pidOf(e->d_name);
        if (pid == 0 || pid == self || !holds(proc, pid, target.st_rdev))
            continue;
        DeviceHolder holder{pid, {}};
        if (commandName(proc, pid, &holder.name))
            holders << holder;
    }
    std::sort(holders.begin(), holders.end(),
              [](const DeviceHolder& a, const DeviceHolder& b) { return a.pid < b.pid; });
    return holders;
}

QString describeDeviceHolders(const QString& path, const QList<DeviceHolder>& holders) {
    if (holders.isEmpty())
        return {};
    QStringList named;
    for (const DeviceHolder& h : holders) {
        // One arg() call: a '%' in a process name is the name, not a place for the number.
        const QString pid = QString::number(h.pid);
        named << (h.name.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                   : QStringLiteral("%1 (process %2)").arg(h.name, pid));
    }
    const QString last = named.takeLast();
    const QString who =
        named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    if (holders.size() == 1)
        return QStringLiteral("%1 is also open in %2. Both programs read from it, so each gets "
                              "only part of what the device sends; close the other program to "
                              "receive everything.")
            .arg(path, who);
    return QStringLiteral("%1 is also open in %2. Each program that reads from it gets only part "
                          "of what the device sends; close the other programs to receive "
                          "everything.")
        .arg(path, who);
}
