#include "AppInfo.h"

namespace AppInfo {
QString windowTitle() { return QStringLiteral("%1 v%2").arg(QLatin1String(kName), QLatin1String(kVersion)); }
QString description() { return QStringLiteral("Терминал для работы с COM-портом"); }
QString issuesContact() { return QStringLiteral("Problems and wishes: the Parvelo issue tracker"); }
QString projectContact() { return QStringLiteral("Parvelo developers: parvelo-dev@users.noreply.local"); }
} // namespace AppInfo
