/*
 * Collects each store's save outcome into a list of failures and a list of withheld saves, builds
 * one message from them, and picks the close's next step.
 */
#include "ShutdownReport.h"

#include <QDir>

void ShutdownReport::add(const QString& path, const StoreSave& save) {
    if (!save.error.isEmpty())
        m_failed << save.error;
    else if (!save.withheld.isEmpty())
        m_withheld << QStringLiteral("%1 was not saved: %2. The file is left as it was.")
                          .arg(QDir::toNativeSeparators(path), save.withheld);
}

QString ShutdownReport::text() const {
    QStringList parts;
    if (!m_failed.isEmpty())
        parts << QStringLiteral("Could not save:\n") + m_failed.join(QLatin1Char('\n'));
    parts << m_withheld;
    return parts.join(QStringLiteral("\n\n"));
}

ShutdownReport::Step ShutdownReport::step(int failedClosesBefore, bool unattended) const {
    // Only a failed write at the first close, with someone there to answer, asks the user.
    // Withheld saves alone are just reported.
    if (writeFailed() && failedClosesBefore == 0 && !unattended)
        return Step::AskQuitWithoutSaving;
    return text().isEmpty() ? Step::Close : Step::TellAndClose;
}
