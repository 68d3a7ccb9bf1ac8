/*
 * Builds the text shown to the user: the caption from the name and version constants, a fixed
 * description, and the two contact lines around the project's addresses.
 */
#include "AppInfo.h"

namespace AppInfo {
QString windowTitle() {
    return QStringLiteral("%1 v%2").arg(QLatin1String(kName), QLatin1String(kVersion));
}
QString description() {
    return QStringLiteral("Терминал для работы с COM-портом");
}
QString issuesContact() {
    return QStringLiteral("Report problems and wishes: %1").arg(QLatin1String(kIssuesUrl));
}
QString projectContact() {
    return QStringLiteral("Guide and sources: %1").arg(QLatin1String(kHomepageUrl));
}
} // namespace AppInfo
