#include "ExpectBuffer.h"

#include <algorithm>

void ExpectBuffer::append(const QString& text) {
    m_text += text;
    // Let go a quarter of the limit at once: dropping a few characters from the front of a
    // megabyte on every packet would move the megabyte each time.
    if (m_text.size() > m_limit + m_limit / 4) {
        const qsizetype over = m_text.size() - m_limit;
        m_text.remove(0, over);
        m_dropped += over;
        m_searchedTo = std::max<qsizetype>(0, m_searchedTo - over);
    }
}

void ExpectBuffer::consume(qsizetype end) {
    m_text.remove(0, end);
    m_searchedTo = 0;
}

std::optional<QString> ExpectBuffer::take(const QString& literal) {
    if (literal != m_lastLiteral) {
        m_lastLiteral = literal;
        m_searchedTo = 0;
    }
    // Text searched before, short of the literal's length, cannot hold it.
    const qsizetype from =
        m_searchedTo > 0 ? std::max<qsizetype>(0, m_searchedTo - literal.size() + 1) : 0;
    const qsizetype at = m_text.indexOf(literal, from);
    if (at < 0) {
        m_searchedTo = m_text.size();
        return std::nullopt;
    }
    consume(at + literal.size());
    return literal;
}

std::optional<QString> ExpectBuffer::take(const QRegularExpression& expression) {
    const QRegularExpressionMatch match = expression.match(m_text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString matched = match.captured(0);
    consume(match.capturedEnd(0));
    return matched;
}
