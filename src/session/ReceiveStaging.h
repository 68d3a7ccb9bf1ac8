#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// The folder a receiving child program writes into, made beside the folder the files go
// to (the same disk, so that a file leaves it by a rename). Every file that appears in it
// gets a second name at once: rz removes a file it cannot close, as on a full disk, and
// what it had written is then still there to be kept as the part received.
class ReceiveStaging : public QObject {
    Q_OBJECT
public:
    explicit ReceiveStaging(const QString& folder, QObject* parent = nullptr);

    bool isValid() const { return m_dir.isValid() && m_made; }
    QString errorString() const;
    // Where the child writes.
    QString incomingPath() const;

    struct Staged {
        QString path; // where it is now
        QString name; // as the sender named it
        bool removed; // the child removed it: what it holds is cut short
    };
    // The files the child made, each once. The folder goes with this object.
    std::vector<Staged> files();

private:
    void holdNew();
    QString heldPath() const;

    QTemporaryDir m_dir;
    QFileSystemWatcher m_watcher;
    bool m_made = false;
};
