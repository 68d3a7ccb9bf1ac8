#include "OpenFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

const char* const kLockDirectories[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                        "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                        "/var/lock/lockdev", "/run/lock"};

QString userName(uid_t uid) {
    const passwd* p = ::getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

// Whether the group lists this user in the group file, and whether this session has it:
// a user added to dialout has it only from the next login.
bool listedInGroup(const group& g) {
    const passwd* me = ::getpwuid(::getuid());
    if (!me)
        return false;
    for (char** member = g.gr_mem; member && *member; ++member)
        if (std::strcmp(*member, me->pw_name) == 0)
            return true;
    return me->pw_gid == g.gr_gid;
}

bool sessionHasGroup(gid_t gid) {
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(n, 0)));
    if (n > 0 && ::getgroups(n, groups.data()) == n)
        for (gid_t g : groups)
            if (g == gid)
                return true;
    return ::getegid() == gid;
}

bool isTerminal(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return true; // cannot tell: not the reason to give
    const bool tty = ::isatty(fd) == 1;
    ::close(fd);
    return tty;
}

} // namespace

std::optional<PortLock> portLock(const QString& path) {
    // Qt names the lock after the path below /dev with '/' as '_' ("LCK..pts_2", and for a
    // path elsewhere "LCK.._tmp_ttS1"); older programs after the device's name alone.
    QStringList names;
    for (const QString& p :
         {QFileInfo(path).absoluteFilePath(), QFileInfo(path).canonicalFilePath()}) {
        if (p.isEmpty())
            continue;
        const QString belowDev = p.startsWith(QStringLiteral("/dev/")) ? p.mid(5) : p;
        for (const QString& n : {QString(belowDev).replace(QLatin1Char('/'), QLatin1Char('_')),
                                 QFileInfo(p).fileName()})
            if (!names.contains(n))
                names << n;
    }
    for (const char* dir : kLockDirectories) {
        for (const QString& name : names) {
            QFile lock(QDir(QString::fromLatin1(dir)).filePath(QStringLiteral("LCK..") + name));
            if (!lock.open(QIODevice::ReadOnly))
                continue;
            bool ok = false;
            const qint64 pid = lock.readLine(32).trimmed().toLongLong(&ok);
            if (ok && pid > 0)
                return PortLock{lock.fileName(), pid};
        }
    }
    return std::nullopt;
}

QString permissionAdvice(const QString& path, const DeviceAccess& access) {
    // Only a group that may read and write the device gives access; root's group never
    // is one to join, and a group that may only write (a terminal's "tty") is not either.
    const bool groupGives = (access.mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP) &&
                            access.gid != 0 && !access.group.isEmpty();
    if (!groupGives)
        return QStringLiteral("%1: permission denied. Only its owner %2 may use it; ask the "
                              "administrator to give the device a group such as dialout")
            .arg(path, access.owner);
    if (access.listedInGroup && !access.sessionHasGroup)
        return QStringLiteral("%1: permission denied. Your user is in the group %2 already, but "
                              "this session is not yet: log out and in again")
            .arg(path, access.group);
    return QStringLiteral("%1: permission denied. Add your user to the group %2 (sudo "
                          "usermod -aG %2 $USER), then log in again")
        .arg(path, access.group);
}

LinkError describeOpenFailure(const QString& path, QSerialPort::SerialPortError error,
                              const QString& systemText) {
    using Kind = LinkError::Kind;
    if (!QFileInfo::exists(path))
        return {Kind::NotFound, QStringLiteral("%1: no such device (is it plugged in?)").arg(path)};
    // A port another program holds is the most common reason; Qt does not always say so.
    if (const std::optional<PortLock> lock = portLock(path)) {
        // A lock whose program has ended stays when this user may not remove it (another
        // user's, in a directory where only its owner removes files).
        if (::kill(pid_t(lock->pid), 0) != 0 && errno == ESRCH) {
            struct stat st {};
            const QString owner = ::stat(QFile::encodeName(lock->file).constData(), &st) == 0
                                      ? userName(st.st_uid)
                                      : QStringLiteral("another user");
            return {Kind::Busy,
                    QStringLiteral("%1: blocked by the lock file %2, which process %3 of %4 left "
                                   "when it ended; remove it (sudo rm %2) and connect again")
                        .arg(path, lock->file)
                        .arg(lock->pid)
                        .arg(owner)};
        }
        return {
            Kind::Busy,
            QStringLiteral("%1: in use by another program (process %2)").arg(path).arg(lock->pid)};
    }
    struct stat st {};
    // A file or a directory is no port, whoever may write it.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISCHR(st.st_mode))
        return {Kind::NotSerialDevice, QStringLiteral("%1: not a serial device").arg(path)};
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES &&
        ::stat(QFile::encodeName(path).constData(), &st) == 0) {
        DeviceAccess access{st.st_mode, userName(st.st_uid), QString(), st.st_gid, false, false};
        if (const group* g = ::getgrgid(st.st_gid)) {
            access.group = QString::fromLocal8Bit(g->gr_name);
            access.listedInGroup = listedInGroup(*g);
        }
        access.sessionHasGroup = sessionHasGroup(st.st_gid);
        return {Kind::PermissionDenied, permissionAdvice(path, access)};
    }
    // Refused although this user may read and write it: another program holds it
    // exclusively.
    if (error == QSerialPort::PermissionError)
        return {Kind::Busy, QStringLiteral("%1: in use by another program").arg(path)};
    if (!isTerminal(path))
        return {Kind::NotSerialDevice, QStringLiteral("%1: not a serial device").arg(path)};
    return {Kind::Other,
            systemText.isEmpty() ? path : QStringLiteral("%1: %2").arg(path, systemText)};
}
