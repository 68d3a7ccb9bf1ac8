/*
 * Checks TextSearch, which takes a SearchQuery of text, a case-sensitive flag and a
 * regular-expression flag, and appends one TextMatch of line, start and length for each
 * non-overlapping, non-empty match in a line.
 */
#include "core/TextSearch.h"

#include <gtest/gtest.h>

namespace {
// Line number 7 is passed in and comes back as the first field of every match.
std::vector<TextMatch> find(const SearchQuery& query, const QString& line) {
    TextSearch search;
    search.setQuery(query);
    std::vector<TextMatch> out;
    search.findIn(line, 7, out);
    return out;
}
} // namespace

TEST(TextSearch, FindsEachMatchOfALine) {
    struct Case {
        SearchQuery query;
        QString line;
        std::vector<TextMatch> matches;
    };
    const Case cases[] = {
        {{"ok"}, "OK ok Ok", {{7, 0, 2}, {7, 3, 2}, {7, 6, 2}}},
        {{"ok", true}, "OK ok Ok", {{7, 3, 2}}},
        {{"aa"}, "aaaa", {{7, 0, 2}, {7, 2, 2}}}, // no overlaps
        {{"0D 0A"}, "41 0D 0A 0D 0A", {{7, 3, 5}, {7, 9, 5}}},
        {{"E \\(\\d+\\)", false, true}, "I (1) x E (22) y e (3)", {{7, 8, 6}, {7, 17, 5}}},
        {{"E \\(\\d+\\)", true, true}, "e (3) E (4)", {{7, 6, 5}}},
        {{"x*", false, true}, "abc", {}}, // empty matches are no matches
        {{""}, "anything", {}},
        {{"zz"}, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.query, c.line), c.matches) << c.query.text.toStdString();
}

// A pattern that fails to compile leaves the search inactive, so out stays empty and the one match
// after the plain-text query is its own.
TEST(TextSearch, ABrokenPatternSaysWhyAndFindsNothing) {
    TextSearch search;
    EXPECT_FALSE(search.setQuery({"(unclosed", false, true}));
    EXPECT_TRUE(search.error().startsWith(QStringLiteral("not a regular expression: ")))
        << search.error().toStdString();
    EXPECT_FALSE(search.isActive());
    std::vector<TextMatch> out;
    search.findIn(QStringLiteral("(unclosed"), 0, out);
    EXPECT_TRUE(out.empty());
    // The same text as plain text is fine.
    EXPECT_TRUE(search.setQuery({"(unclosed"}));
    search.findIn(QStringLiteral("(unclosed"), 0, out);
    EXPECT_EQ(out.size(), 1u);
}
