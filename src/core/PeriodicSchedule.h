#pragma once

#include <QString>

#include <optional>

// When the next periodic send falls due. Time is passed in as milliseconds of a clock
// that does not jump back.
class PeriodicSchedule {
public:
    // The period line's text as a period; none for an empty line or one that holds
    // anything but digits (it can only have been pasted in).
    static std::optional<qint64> parsePeriod(const QString& text);
    // The period line takes only digits and Backspace; keys that type nothing (arrows,
    // Delete) and focus moves (Tab) stay usable.
    static bool acceptsKey(const QString& typed, bool focusMove);

    // Due at once when nothing was sent yet in this run, else once strictly more than
    // the period has passed since the last send.
    bool due(qint64 now, qint64 period) const;
    // How long until due; 0 when due now.
    qint64 waitMs(qint64 now, qint64 period) const;
    void sent(qint64 now) { m_last = now; }

private:
    std::optional<qint64> m_last;
};
