#include "AppInfo.h"

namespace AppInfo {
QString windowTitle() {
    return QStringLiteral("%1 v%2").arg(QLatin1String(kName), QLatin1String(kVersion));
}
QString description() {
    return QStringLiteral("Терминал для работы с COM-портом");
}
QString issuesContact() {
    return QStringLiteral(
        "Report problems and wishes: the Parvelo issue tracker of the project's repository");
}
QString projectContact() {
    return QStringLiteral("Guide and sources: README.md of the Parvelo repository");
}
} // namespace AppInfo
