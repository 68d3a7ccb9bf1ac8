#include "core/PlotLineParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using PlotLineParser::Value;

namespace {

std::vector<Value> values(QByteArrayView line) {
    const auto v = PlotLineParser::parseLine(line);
    return v ? std::vector<Value>(v->begin(), v->end()) : std::vector<Value>{};
}

} // namespace

namespace PlotLineParser {
void PrintTo(const Value& v, std::ostream* os) {
    *os << v.name.constData() << "=" << v.value;
}
} // namespace PlotLineParser

TEST(PlotLineParser, LinesGiveTheirColumnsAndPairs) {
    struct Case {
        const char* line;
        std::vector<Value> expected;
    };
    const Case cases[] = {
        {"1 2 3", {{"1", 1}, {"2", 2}, {"3", 3}}},
        {"1\t\t2", {{"1", 1}, {"2", 2}}},
        {"1,2;3", {{"1", 1}, {"2", 2}, {"3", 3}}},
        {" 1 , 2 ;\t3 ", {{"1", 1}, {"2", 2}, {"3", 3}}},
        // An empty field between separators keeps its place; a word keeps its place too.
        {"1,,3", {{"1", 1}, {"3", 3}}},
        {"ADC 512 1023", {{"2", 512}, {"3", 1023}}},
        {"23.5 C, 40 %", {{"1", 23.5}, {"3", 40}}},
        {"-1.5 +2 .5 5. -0", {{"1", -1.5}, {"2", 2}, {"3", 0.5}, {"4", 5}, {"5", -0.0}}},
        {"1e3 -2.5E-2 6e+1", {{"1", 1000}, {"2", -0.025}, {"3", 60}}},
        {"0x1F 0XfF -0x10", {{"1", 31}, {"2", 255}, {"3", -16}}},
        {"temp:21.5 hum=40", {{"temp", 21.5}, {"hum", 40}}},
        {"temp: 21.5, hum= -3", {{"temp", 21.5}, {"hum", -3}}},
        // Pairs take no column: the bare numbers around them keep theirs.
        {"7 a:1 8", {{"1", 7}, {"a", 1}, {"2", 8}}},
        {"state:OK 5", {{"1", 5}}},
        // Not numbers: units glued on, a bare sign or point, specials, hex without digits.
        {"12ms 1.2.3 - . inf nan 0x 0xG1 1e 1e+ 9", {{"11", 9}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values(c.line), c.expected) << c.line;
}

TEST(PlotLineParser, LinesWithoutNumbersGiveNothing) {
    for (const char* line : {"OK", "ready>", ",,;", "a:b x=", "name:", "-"})
        EXPECT_FALSE(PlotLineParser::parseLine(line)) << line;
}

TEST(PlotLineParser, NumbersTooLargeForADoubleAreNoNumbers) {
    EXPECT_FALSE(PlotLineParser::parseNumber("1e999"));
    EXPECT_EQ(PlotLineParser::parseNumber("0xFFFFFFFF"), 4294967295.0);
}

TEST(PlotLineParser, PacketsSplitIntoLinesAndCountTheLinesWithoutNumbers) {
    const auto p = PlotLineParser::parsePacket("1 2\r\nhello\r\n\r\n3 4\n  \rbye\r5");
    ASSERT_EQ(p.lines.size(), 3);
    EXPECT_EQ(p.lines[0], (QList<Value>{{"1", 1}, {"2", 2}}));
    EXPECT_EQ(p.lines[1], (QList<Value>{{"1", 3}, {"2", 4}}));
    EXPECT_EQ(p.lines[2], (QList<Value>{{"1", 5}})); // the packet's end ends its last line
    EXPECT_EQ(p.skippedLines, 2);                    // "hello" and "bye", not the blank ones

    EXPECT_EQ(PlotLineParser::parsePacket("").skippedLines, 0);
    EXPECT_EQ(PlotLineParser::parsePacket(QByteArrayView("\0\x01", 2)).skippedLines, 1);
}
