#include "OpenFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kLockDirectories[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                        "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                        "/var/lock/lockdev", "/run/lock"};

QString groupOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("dialout");
    const group* g = ::getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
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

qint64 lockHolder(const QString& path) {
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
                return pid;
        }
    }
    return 0;
}

QString describeOpenFailure(const QString& path, QSerialPort::SerialPortError error,
                            const QString& systemText) {
    if (!QFileInfo::exists(path))
        return QStringLiteral("%1: no such device (is it plugged in?)").arg(path);
    // A port another program holds is the most common reason; Qt does not always say so.
    if (const qint64 pid = lockHolder(path); pid > 0)
        return QStringLiteral("%1: in use by another program (process %2)").arg(path).arg(pid);
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        const QString group = groupOf(path);
        return QStringLiteral("%1: permission denied. Add your user to the group %2 (sudo "
                              "usermod -aG %2 $USER), then log in again")
            .arg(path, group);
    }
    if (error == QSerialPort::PermissionError)
        return QStringLiteral("%1: in use by another program").arg(path);
    if (!isTerminal(path))
        return QStringLiteral("%1: not a serial device").arg(path);
    return systemText.isEmpty() ? path : QStringLiteral("%1: %2").arg(path, systemText);
}
