#include "PlotLineParser.h"

#include <array>
#include <charconv>

namespace PlotLineParser {

namespace {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigit(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
bool isFieldSeparator(char c) {
    return c == ',' || c == ';';
}
constexpr bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Where the digits of a decimal number end, from i; i itself when there are none.
qsizetype skipDigits(QByteArrayView s, qsizetype i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// A decimal token the grammar allows: digits, an optional point with digits on at least
// one side, an optional exponent. from_chars alone would take "inf", "nan" and a prefix.
bool isDecimal(QByteArrayView s) {
    qsizetype i = skipDigits(s, 0);
    bool digits = i > 0;
    if (i < s.size() && s[i] == '.') {
        const qsizetype fraction = skipDigits(s, i + 1);
        digits = digits || fraction > i + 1;
        i = fraction;
    }
    if (!digits)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        const qsizetype end = skipDigits(s, e);
        if (end == e)
            return false;
        i = end;
    }
    return i == s.size();
}

std::optional<double> parseUnsigned(QByteArrayView s) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (qsizetype i = 2; i < s.size(); ++i) {
            const int d = hexDigit(s[i]);
            if (d < 0)
                return std::nullopt;
            v = v * 16 + d;
        }
        return v;
    }
    if (!isDecimal(s))
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Out of range reads as no number rather than as a clipped one.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// One token: a run of bytes between spaces, or an empty field between two separators.
struct Token {
    QByteArrayView text;
};

QList<Token> tokenize(QByteArrayView line) {
    QList<Token> tokens;
    qsizetype fieldStart = 0;
    bool fieldHasToken = false;
    qsizetype i = 0;
    while (i <= line.size()) {
        if (i == line.size() || isFieldSeparator(line[i])) {
            // A field with nothing in it between two separators still is a column.
            if (!fieldHasToken && i < line.size())
                tokens.append({line.sliced(fieldStart, 0)});
            fieldStart = i + 1;
            fieldHasToken = false;
            ++i;
            continue;
        }
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && !isSpace(line[end]) && !isFieldSeparator(line[end]))
            ++end;
        tokens.append({line.sliced(i, end - i)});
        fieldHasToken = true;
        i = end;
    }
    return tokens;
}

// Where a "name:value" or "name=value" token splits; none for a token without a name.
std::optional<qsizetype> pairSplit(QByteArrayView token) {
    for (qsizetype i = 0; i < token.size(); ++i)
        if (token[i] == ':' || token[i] == '=')
            return i > 0 ? std::optional<qsizetype>(i) : std::nullopt;
    return std::nullopt;
}

} // namespace

std::optional<double> parseNumber(QByteArrayView token) {
    if (token.isEmpty())
        return std::nullopt;
    if (token[0] == '-' || token[0] == '+') {
        const auto v = parseUnsigned(token.sliced(1));
        if (!v)
            return std::nullopt;
        return token[0] == '-' ? -*v : *v;
    }
    return parseUnsigned(token);
}

std::optional<QList<Value>> parseLine(QByteArrayView line) {
    const QList<Token> tokens = tokenize(line);
    QList<Value> values;
    int column = 0;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const QByteArrayView text = tokens[t].text;
        if (const auto split = pairSplit(text)) {
            const QByteArray name = text.first(*split).toByteArray();
            const QByteArrayView rest = text.sliced(*split + 1);
            if (!rest.isEmpty()) {
                if (const auto v = parseNumber(rest))
                    values.append({name, *v});
            } else if (t + 1 < tokens.size()) {
                // "name: value": the number is the next token, when it is one.
                if (const auto v = parseNumber(tokens[t + 1].text)) {
                    values.append({name, *v});
                    ++t;
                }
            }
            continue;
        }
        ++column;
        if (const auto v = parseNumber(text))
            values.append({QByteArray::number(column), *v});
    }
    if (values.isEmpty())
        return std::nullopt;
    return values;
}

PacketValues parsePacket(QByteArrayView packet) {
    // One look at each byte through a table: a stream of words is told from numbers at the
    // cost of the scan alone (every number holds a digit), which keeps an open plot cheap
    // beside a fast text stream. Only a line with a digit is read further.
    enum : quint8 { Text, Space, Digit, LineEnd };
    static constexpr auto kClass = [] {
        std::array<quint8, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[size_t(c)] = isLineEnd(char(c)) ? LineEnd
                               : isSpace(char(c)) ? Space
                               : isDigit(char(c)) ? Digit
                                                  : Text;
        return table;
    }();
    PacketValues out;
    const char* data = packet.data();
    const qsizetype size = packet.size();
    qsizetype start = 0;
    bool text = false;
    bool digit = false;
    auto endLine = [&](qsizetype end) {
        if (digit) {
            if (auto values = parseLine(packet.sliced(start, end - start)))
                out.lines.append(std::move(*values));
            else
                ++out.skippedLines;
        } else if (text) {
            ++out.skippedLines;
        }
        start = end + 1;
        text = false;
        digit = false;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 k = kClass[quint8(data[i])];
        if (k == LineEnd) {
            endLine(i);
            continue;
        }
        text = text || k != Space;
        digit = digit || k == Digit;
    }
    endLine(size);
    return out;
}

} // namespace PlotLineParser
