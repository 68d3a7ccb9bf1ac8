#include "LogFileName.h"

#include <QFileInfo>

namespace LogFileNaming {

QString checkPrefix(const QString& prefix) {
    if (prefix.contains(u'/') || prefix.contains(u'\\'))
        return QString::fromLatin1(BadPrefixMessage);
    return {};
}

QString fileName(const QString& prefix, const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    // Joined piece by piece: a "%1" typed into the prefix must stay literal text.
    QString name = prefix + u'_';
    for (int n : {d.year(), d.month(), d.day(), t.hour(), t.minute()})
        name += QString::number(n) + u' ';
    return name + QString::number(t.second()) + QStringLiteral(".txt");
}

Target resolve(const QString& logDir, const QString& fallbackDir, const QString& prefix,
               const QDateTime& when) {
    Target target;
    target.logDir = logDir;
    if (!logDir.isEmpty() && !QFileInfo(logDir).isDir()) {
        target.wrongDirectory = true;
        target.logDir = fallbackDir;
    }
    // A typed directory may lack the separator that a chosen one has; without it the
    // file would land beside the directory that was just checked, not inside it.
    QString dir = target.logDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    target.path = dir + fileName(prefix, when);
    return target;
}

} // namespace LogFileNaming
