#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <vector>

// What the user looks for in a log window: plain text or a regular expression, with or
// without regard to case.
struct SearchQuery {
    QString text;
    bool caseSensitive = false;
    bool regularExpression = false;
    bool operator==(const SearchQuery&) const = default;
};

// One place the query matched: a line of the window and the characters in it. A match
// never crosses from one line into the next, as a log line is one packet.
struct TextMatch {
    qsizetype line = 0;
    qsizetype column = 0;
    qsizetype length = 0;
    bool operator==(const TextMatch&) const = default;
};

// Finds a query line by line, so that a window that keeps growing is searched only in its
// new lines.
class TextSearch {
public:
    // False, with error() saying why, for a regular expression that does not compile;
    // then nothing matches.
    bool setQuery(const SearchQuery& query);
    const SearchQuery& query() const { return m_query; }
    QString error() const { return m_error; }
    // An empty or broken query finds nothing.
    bool isActive() const { return !m_query.text.isEmpty() && m_error.isEmpty(); }

    // Appends the matches in the line, left to right, without overlaps; an empty match
    // (a pattern like "x*") is no match.
    void findIn(QStringView text, qsizetype line, std::vector<TextMatch>& out) const;

private:
    SearchQuery m_query;
    QString m_error;
    QRegularExpression m_pattern;
};
