/*
 * Tests the command list window's input rules: which keys number lines and edit lines take, how
 * text becomes a whole number, and how long the edit buffers keep text.
 */
#include "core/CmdListInput.h"

#include <gtest/gtest.h>

using namespace CmdListInput;

TEST(CmdListInput, NumberLinesTakeDigitsUpToTheirLength) {
    struct Case {
        qsizetype length;
        QChar key;
        int maxBefore;
        bool accepted;
    } cases[] = {
        {0, u'0', 5, true},  {5, u'9', 5, true},   {6, u'1', 5, false}, // pauses: 6 digits
        {3, u'4', 3, true},  {4, u'4', 3, false},                       // list numbers: 4
        {9, u'\b', 3, true}, {0, u'.', 5, false},  {0, u'-', 5, false},
        {0, u'a', 5, false}, {0, u'\r', 5, false}, {0, QChar(0x0663), 5, false}, // Arabic 3
    };
    // maxBefore is the longest length that still takes a digit, so 5 allows six digits and 3
    // allows four. Only ASCII digits and backspace pass; backspace passes at any length.
    for (const Case& c : cases)
        EXPECT_EQ(acceptsDigitKey(c.length, c.key, c.maxBefore), c.accepted)
            << c.length << " " << int(c.key.unicode()) << " " << c.maxBefore;
}

TEST(CmdListInput, WholeNumbers) {
    EXPECT_EQ(wholeNumber("300"), 300);
    EXPECT_EQ(wholeNumber("007"), 7);
    EXPECT_EQ(wholeNumber("-5"), -5);
    // Leading zeros and a minus sign are read. Fractions, exponents, letters, empty text and
    // eleven digits give no number.
    for (const char* bad : {"", "12.5", "1e3", "abc", "99999999999"})
        EXPECT_EQ(wholeNumber(bad), std::nullopt) << bad;
    EXPECT_EQ(notAWholeNumber("4x"), "\"4x\" is not a whole number");
}

TEST(CmdListInput, EditWindowLinesStopTakingKeysPast250) {
    EXPECT_TRUE(editLineAcceptsKey(250, u'a')); // the 251st character can still be typed
    EXPECT_FALSE(editLineAcceptsKey(251, u'a'));
    EXPECT_TRUE(editLineAcceptsKey(251, u'\b'));
    EXPECT_TRUE(editLineAcceptsKey(300, u'.'));
    EXPECT_TRUE(editLineFits(QString(250, u'x')));
    EXPECT_FALSE(editLineFits(QString(251, u'x')));
}

TEST(CmdListInput, EditBuffersKeep255Characters) {
    CmdEditBuffers buffers;
    buffers.SetEditCmd(QString(300, u'c'));
    buffers.SetEditHelp("help");
    // Text longer than 255 characters is cut to 255.
    EXPECT_EQ(buffers.GetEditCmd().size(), 255);
    EXPECT_EQ(buffers.GetEditHelp(), "help");
}
