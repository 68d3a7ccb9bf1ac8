#pragma once

#include <QDir>
#include <QString>

// A file error as the user reads it: which file, then the system's reason. Some of Qt's
// texts name the file already and are kept as they are.
inline QString fileError(const QString& path, const QString& reason) {
    const QString shown = QDir::toNativeSeparators(path);
    if (reason.contains(shown))
        return reason;
    return QStringLiteral("%1: %2").arg(shown, reason);
}
