#pragma once

#include <QFileInfo>
#include <QString>

// Files the user picks are read whole or line by line. A FIFO would block the window until
// a writer comes, a device such as /dev/zero never ends: only regular files are opened,
// and the check looks at the entry without opening it, so it cannot block.
inline QString regularFileProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {}; // opening it reports the system's own reason
    if (info.isFile())
        return {};
    return QStringLiteral("%1: not a regular file (a directory, a FIFO or a device), so it is "
                          "not read")
        .arg(path);
}
