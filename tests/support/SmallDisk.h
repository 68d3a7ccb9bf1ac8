#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/mount.h>
#include <unistd.h>

// A real file system of a few bytes, so that a write fills it part-way, as a full disk
// does. Mounting needs the superuser: CI runs these tests in a step of their own as root
// (label "superuser"); for anyone else they skip and say why.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
        if (!m_mounted)
            m_whyNot = ::geteuid() != 0
                           ? QStringLiteral("mounting a small file system needs the superuser")
                           : QStringLiteral("no file system can be mounted here: ") +
                                 qt_error_string(errno);
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNotMounted() const { return m_whyNot; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};
