#include "ReceiveStaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace {
const QString kIncoming = QStringLiteral("in");
const QString kHeld = QStringLiteral("held");
} // namespace

ReceiveStaging::ReceiveStaging(const QString& folder, QObject* parent)
    : QObject(parent), m_dir(QDir(folder).filePath(QStringLiteral(".parvelo-XXXXXX"))) {
    if (!m_dir.isValid())
        return;
    const QDir dir(m_dir.path());
    m_made = dir.mkdir(kIncoming) && dir.mkdir(kHeld);
    if (!m_made)
        return;
    // Without a watch (the user's inotify watches all taken), files are held only at the
    // end: a receive that works is worth more than the hold.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ReceiveStaging::holdNew);
    m_watcher.addPath(incomingPath());
}

QString ReceiveStaging::errorString() const {
    if (!m_dir.isValid())
        return m_dir.errorString();
    return QStringLiteral("cannot make a folder in %1").arg(m_dir.path());
}

QString ReceiveStaging::incomingPath() const {
    return QDir(m_dir.path()).filePath(kIncoming);
}

QString ReceiveStaging::heldPath() const {
    return QDir(m_dir.path()).filePath(kHeld);
}

// A hard link, not a copy: it costs nothing and holds whatever is written later. Where the
// disk has no hard links (FAT), the file goes without this hold.
void ReceiveStaging::holdNew() {
    const QDir incoming(incomingPath());
    const QDir held(heldPath());
    for (const QFileInfo& f : incoming.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString copy = held.filePath(f.fileName());
        if (!QFileInfo::exists(copy))
            ::link(QFile::encodeName(f.absoluteFilePath()).constData(),
                   QFile::encodeName(copy).constData());
    }
}

std::vector<ReceiveStaging::Staged> ReceiveStaging::files() {
    holdNew();
    std::vector<Staged> out;
    QSet<QString> present;
    for (const QFileInfo& f : QDir(incomingPath()).entryInfoList(QDir::Files | QDir::Hidden)) {
        out.push_back({f.absoluteFilePath(), f.fileName(), false});
        present.insert(f.fileName());
    }
    for (const QFileInfo& f : QDir(heldPath()).entryInfoList(QDir::Files | QDir::Hidden))
        if (!present.contains(f.fileName()))
            out.push_back({f.absoluteFilePath(), f.fileName(), true});
    return out;
}
