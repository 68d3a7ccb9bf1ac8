/*
 * Compiles the query once in setQuery and then scans one line at a time in findIn, appending each
 * match to the caller's vector. Plain text is found by repeated indexOf, and a regular expression
 * by a global match. setQuery must run before findIn. A pattern that fails to compile leaves
 * m_error set, which makes isActive false, so findIn then adds nothing.
 */
#include "core/TextSearch.h"

bool TextSearch::setQuery(const SearchQuery& query) {
    m_query = query;
    m_error.clear();
    // The old pattern is cleared first, so a plain query or a failed compile keeps no pattern from
    // an earlier query.
    m_pattern = QRegularExpression();
    // Plain text and an empty query need no compiled pattern, and they always count as valid.
    if (!query.regularExpression || query.text.isEmpty())
        return true;
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!query.caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    m_pattern = QRegularExpression(query.text, options);
    if (!m_pattern.isValid()) {
        m_error = QStringLiteral("not a regular expression: %1").arg(m_pattern.errorString());
        return false;
    }
    m_pattern.optimize();
    return true;
}

void TextSearch::findIn(QStringView text, qsizetype line, std::vector<TextMatch>& out) const {
    if (!isActive())
        return;
    if (!m_query.regularExpression) {
        const Qt::CaseSensitivity cs =
            m_query.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const qsizetype length = m_query.text.size();
        // Each search resumes at at + length, so matches never overlap: "aa" in "aaaa" gives
        // columns 0 and 2.
        for (qsizetype at = text.indexOf(m_query.text, 0, cs); at >= 0;
             at = text.indexOf(m_query.text, at + length, cs))
            out.push_back({line, at, length});
        return;
    }
    QRegularExpressionMatchIterator it = m_pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A global match of "x*" against "ab" yields empty matches at 0, 1 and 2, and none of them
        // is recorded.
        if (m.capturedLength() > 0)
            out.push_back({line, m.capturedStart(), m.capturedLength()});
    }
}
