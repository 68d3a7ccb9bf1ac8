#include "core/AnsiDecoder.h"

#include <gtest/gtest.h>

namespace {
const Argb kRed = AnsiDecoder::paletteColour(1);
const Argb kBrightRed = AnsiDecoder::paletteColour(9);
const Argb kBlue = AnsiDecoder::paletteColour(4);

TextStyle fg(Argb c, bool bold = false) {
    return {c, 0, bold};
}

QString esc(const char* rest) {
    return QChar(0x1b) + QString::fromLatin1(rest);
}
} // namespace

// Each line decoded by a fresh decoder: the text a user sees and the runs it is drawn in.
TEST(AnsiDecoder, ReadsTheColoursAndLeavesTheSequencesOut) {
    struct Case {
        const char* name;
        QString in;
        QString text;
        std::vector<StyleRun> runs;
    };
    const Case cases[] = {
        {"plain", "I (12) ok", "I (12) ok", {}},
        {"red, then reset",
         esc("[0;31mE (1) x") + esc("[0m") + "!",
         "E (1) x!",
         {{0, 7, fg(kRed)}}},
        {"empty parameters reset", esc("[31ma") + esc("[mb"), "ab", {{0, 1, fg(kRed)}}},
        {"bold and bright",
         esc("[1;91mW") + esc("[22mw"),
         "Ww",
         {{0, 1, fg(kBrightRed, true)}, {1, 1, fg(kBrightRed)}}},
        {"background and default",
         esc("[44;31mx") + esc("[39my") + esc("[49mz"),
         "xyz",
         {{0, 1, {kRed, kBlue, false}}, {1, 1, {0, kBlue, false}}}},
        {"256 colours",
         esc("[38;5;196mr") + esc("[38;5;244mg"),
         "rg",
         {{0, 1, fg(opaque(255, 0, 0))}, {1, 1, fg(opaque(128, 128, 128))}}},
        {"24-bit",
         esc("[38;2;1;2;3mc") + esc("[48;2;4;5;6md"),
         "cd",
         {{0, 1, fg(opaque(1, 2, 3))}, {1, 1, {opaque(1, 2, 3), opaque(4, 5, 6), false}}}},
        {"colon form", esc("[38:2::10:20:30mc"), "c", {{0, 1, fg(opaque(10, 20, 30))}}},
        {"other CSI left out", esc("[2K") + esc("[1;1H") + "top" + esc("[?25l"), "top", {}},
        {"charset choice left out", esc("(B") + "a" + esc("=") + "b", "ab", {}},
        {"unknown SGR ignored", esc("[4;31mu"), "u", {{0, 1, fg(kRed)}}},
        {"broken off by a control", esc("[31\n") + "x", "\nx", {}},
        {"unfinished colour changes nothing after it", esc("[38;5mq"), "q", {}},
        {"too long is dropped",
         esc("[") + QString(100, u'1') + "mz",
         QString(100 - AnsiDecoder::kMaxSequence, u'1') + "mz",
         {}},
    };
    for (const Case& c : cases) {
        AnsiDecoder d;
        const StyledLine out = d.decode(c.in);
        EXPECT_EQ(out.text, c.text) << c.name;
        EXPECT_EQ(out.runs, c.runs) << c.name;
    }
}

// Packets end anywhere: a sequence split between two is read whole, the colour goes on
// into the next line, and the prefix in front of a line is the program's, never part of
// a sequence (its digits and colons would be parameters).
TEST(AnsiDecoder, CarriesASplitSequenceAndTheStyleAcrossLines) {
    AnsiDecoder d;
    StyledLine first = d.decode(QStringLiteral("ok ") + QChar(0x1b) + QStringLiteral("[3"));
    EXPECT_EQ(first.text, QStringLiteral("ok "));
    const QString prefix = QStringLiteral(" [ 12:00:01:250 < ] ");
    StyledLine second = d.decode(prefix + QStringLiteral("1mred"), prefix.size());
    EXPECT_EQ(second.text, prefix + QStringLiteral("red"));
    EXPECT_EQ(second.runs, (std::vector<StyleRun>{{prefix.size(), 3, fg(kRed)}}));
    StyledLine third = d.decode(QStringLiteral("still"));
    EXPECT_EQ(third.runs, (std::vector<StyleRun>{{0, 5, fg(kRed)}}));
    d.reset();
    EXPECT_TRUE(d.decode(QStringLiteral("plain")).runs.empty());
}
