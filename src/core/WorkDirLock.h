#pragma once

#include <QLockFile>
#include <QString>

// One run per working directory. Two runs on the same stored files would each write its
// own at close, and the last one would silently undo the other's. The lock names the
// process that holds it; a lock left by a process that no longer runs is taken over.
class WorkDirLock {
public:
    static constexpr const char* FileName = "Parvelo.lock";

    explicit WorkDirLock(const QString& dir);

    enum class State {
        Held,      // this run holds the directory
        Elsewhere, // another running process holds it
        Unusable,  // no lock can be made here (a read-only directory): runs go unguarded
        Blocked,   // the lock's name is taken by a directory, a FIFO or a device: no run
                   // can hold the directory, so two could write the same files
    };
    State acquire();

    // The holder, after acquire() gave Elsewhere; none after Blocked.
    qint64 holderPid() const { return m_pid; }
    QString holderHost() const { return m_host; }

    // The question a second run (or a run on a blocked directory) puts to the user, and the
    // reason its stores give.
    QString question(const QString& dir) const;
    QString readOnlyReason() const;

private:
    QString m_path;
    QLockFile m_file;
    bool m_blocked = false; // acquire() gave Blocked
    qint64 m_pid = 0;
    QString m_host;
    QString m_app;
};
