#pragma once

#include <QStringList>

// The last files a user chose, the newest first, each once.
namespace RecentFiles {

inline QStringList add(QStringList list, const QString& path, int keep = 10) {
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > keep)
        list.removeLast();
    return list;
}

} // namespace RecentFiles
