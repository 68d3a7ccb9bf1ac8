/*
 * Guards the working directory with a QLockFile named FileName inside it. acquire() sorts the
 * outcome into four states and records m_blocked and the holder's pid, host and application.
 * question() and readOnlyReason() turn what acquire() recorded into text, so they must be called
 * after it.
 */
#include "WorkDirLock.h"

#include "RegularFile.h"

#include <QDir>

WorkDirLock::WorkDirLock(const QString& dir)
    : m_path(QDir(dir).filePath(QString::fromLatin1(FileName))), m_file(m_path) {
    // Only a holder that has ended makes a lock stale, never its age: a run may last weeks.
    m_file.setStaleLockTime(0);
}

WorkDirLock::State WorkDirLock::acquire() {
    // Looked at without opening: reading a FIFO would hold the start until a writer came.
    m_blocked = !regularFileProblem(m_path).isEmpty();
    if (m_blocked)
        return State::Blocked;
    // A zero wait reports a held lock at once instead of blocking the start.
    if (m_file.tryLock(0))
        return State::Held;
    // A permission or unknown error means no lock file can be made here, for example in a
    // read-only directory.
    if (m_file.error() == QLockFile::PermissionError || m_file.error() == QLockFile::UnknownError)
        return State::Unusable;
    // The remaining case is a lock held by someone else. If the holder's details cannot be read
    // from the lock file, the lock is treated as unusable rather than as held elsewhere.
    if (!m_file.getLockInfo(&m_pid, &m_host, &m_app))
        return State::Unusable;
    return State::Elsewhere;
}

QString WorkDirLock::question(const QString& dir) const {
    if (m_blocked)
        return QStringLiteral("The working directory %1 cannot be held for this run: %2 is not "
                              "a regular file (a directory, a FIFO or a device), so another run "
                              "could write the same stored files.\n"
                              "Open it read-only (nothing is saved) or quit?")
            .arg(QDir::toNativeSeparators(dir), QDir::toNativeSeparators(m_path));
    return QStringLiteral("The working directory %1 is in use by %2 (process %3 on %4).\n"
                          "Open it read-only (nothing is saved) or quit?")
        .arg(QDir::toNativeSeparators(dir), m_app.isEmpty() ? QStringLiteral("another run") : m_app)
        .arg(m_pid)
        .arg(m_host);
}

QString WorkDirLock::readOnlyReason() const {
    // After Blocked there is no holder, so the reason names the path that is in the way.
    if (m_blocked)
        return QStringLiteral("read-only, %1 is not a regular file").arg(m_path);
    return QStringLiteral("read-only, process %1 has the working directory").arg(m_pid);
}
