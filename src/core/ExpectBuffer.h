#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

// What a script waits for in the received text: everything that came since the script
// started or since the end of its last match, across packet borders. A match takes the
// text up to its end, so the next wait looks only at what follows.
//
// A script that never waits would hold the whole stream; the oldest text beyond the
// limit (and up to a quarter more) is let go, and dropped() counts it.
class ExpectBuffer {
public:
    static constexpr qsizetype kDefaultLimit = 1 << 20; // characters

    explicit ExpectBuffer(qsizetype limit = kDefaultLimit) : m_limit(limit) {}

    void append(const QString& text);
    // The first occurrence of the text, or of a match of the expression, in what is held;
    // none when there is none yet (an empty text or an empty match counts at once).
    std::optional<QString> take(const QString& literal);
    std::optional<QString> take(const QRegularExpression& expression);

    const QString& held() const { return m_text; }
    qsizetype dropped() const { return m_dropped; }

private:
    void consume(qsizetype end);

    QString m_text;
    qsizetype m_limit;
    qsizetype m_dropped = 0;
    // A literal is looked for again only where new text could complete it.
    QString m_lastLiteral;
    qsizetype m_searchedTo = 0;
};
