#include "app/DesktopIdentity.h"

#include "core/AppInfo.h"

#include <QGuiApplication>
#include <QIcon>

void applyDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppInfo::kDesktopId));
    // Drawn images for each size, so that the small sizes stay crisp instead of being
    // scaled down from the largest.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(
            QStringLiteral(":/icons/%1/%2.png").arg(size).arg(QLatin1String(AppInfo::kDesktopId)),
            QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
}
