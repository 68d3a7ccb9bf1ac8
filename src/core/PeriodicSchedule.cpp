/*
 * Checks the period line and tracks the last send time. due and waitMs both read the time that
 * sent recorded.
 */
#include "PeriodicSchedule.h"

#include <algorithm>

std::optional<qint64> PeriodicSchedule::parsePeriod(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}

bool PeriodicSchedule::acceptsKey(const QString& typed, bool focusMove) {
    if (typed.isEmpty() || focusMove)
        return true;
    return typed == QStringLiteral("\b") ||
           (typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9');
}

bool PeriodicSchedule::due(qint64 now, qint64 period) const {
    return !m_last || now - *m_last > period;
}

qint64 PeriodicSchedule::waitMs(qint64 now, qint64 period) const {
    if (due(now, period))
        return 0;
    // Being due needs strictly more than the period to pass, so the wait ends one ms later. For
    // example, with a last send at 1000, a period of 500 and now 1200, the wait is 301.
    return std::max<qint64>(0, *m_last + period + 1 - now);
}
