#include "core/RxLogFormat.h"

#include <gtest/gtest.h>

namespace {
const QTime At(9, 5, 3, 7);
}

TEST(RxLogFormat, TimeAndCountPrefixBothLines) {
    const QByteArray packet("\x41\x00\x0D\x0A\x42", 5);
    const auto ascii = RxLogFormat::format(packet, false, true, At, true);
    EXPECT_EQ(ascii.logLine, QByteArray(" [ 09:05:03:007 < ]  [ 5 ] A<NULL>\r\nB"));
    EXPECT_EQ(ascii.otherLine, QByteArray(" [ 09:05:03:007 < ]  [ 5 ] 41 00 0D 0A 42 "));

    const auto hex = RxLogFormat::format(packet, true, false, At, true);
    EXPECT_EQ(hex.logLine, QByteArray(" [ 5 ] 41 00 0D 0A 42 "));
    EXPECT_EQ(hex.otherLine, QByteArray(" [ 5 ] A<NULL>\r\nB"));
}

TEST(RxLogFormat, CharacterAndHexTexts) {
    struct Case {
        QByteArray packet;
        QByteArray chars;
        QByteArray hex;
    };
    const Case cases[] = {
        {"OK\r\n", "OK\r\n", "4F 4B 0D 0A "},
        {"\r\r", "\r\n\r\n", "0D 0D "},   // every CR is a line break
        {"\n\nA\n", "A", "0A 0A 41 0A "}, // LF dropped
        {QByteArray("\x00\x00", 2), "<NULL><NULL>", "00 00 "},
        {"\x80\xC0\xFF\x1B", "\x80\xC0\xFF\x1B", "80 C0 FF 1B "}, // decoded by the window
    };
    for (const Case& c : cases) {
        const auto lines = RxLogFormat::format(c.packet, false, false, At, false);
        EXPECT_EQ(lines.logLine, c.chars) << c.hex.constData();
        EXPECT_EQ(lines.otherLine, c.hex);
    }
}

TEST(RxLogFormat, OnlyLineFeedsLogNothingInAsciiMode) {
    EXPECT_TRUE(RxLogFormat::format("\n\n\n", false, true, At, true).isEmpty());
    EXPECT_TRUE(RxLogFormat::format("", true, true, At, true).isEmpty());

    // In HEX mode the log line is the hexadecimal text, so it is logged.
    const auto hex = RxLogFormat::format("\n\n", true, false, At, true);
    EXPECT_EQ(hex.logLine, QByteArray(" [ 2 ] 0A 0A "));
    EXPECT_EQ(hex.otherLine, QByteArray(" [ 2 ] "));
}

// In UTF-8 the text is the packet's whole characters, not its bytes: a character cut by
// the packet's end is shown with the next packet, while each packet's hexadecimal line
// and byte count stay its own.
TEST(RxLogFormat, TextOfWholeCharactersBesideThePacketsOwnBytes) {
    const QByteArray tick = QStringLiteral("✓").toUtf8();
    const struct {
        QByteArray packet;
        QByteArray text;
        QByteArray logLine;
        QByteArray otherLine;
    } cases[] = {
        {"ok" + tick.left(1), "ok", " [ 3 ] ok", " [ 3 ] 6F 6B E2 "},
        // Only the start of a character: an empty line, so its bytes are still shown.
        {tick.left(2), "", " [ 2 ] ", " [ 2 ] E2 9C "},
        {tick.mid(2) + "\r\n", tick + "\r\n", " [ 3 ] " + tick + "\r\n", " [ 3 ] 93 0D 0A "},
    };
    for (const auto& c : cases) {
        const auto lines = RxLogFormat::format(c.packet, c.text, false, false, At, true);
        EXPECT_EQ(lines.logLine, c.logLine) << c.otherLine.constData();
        EXPECT_EQ(lines.otherLine, c.otherLine);
        EXPECT_FALSE(lines.isEmpty());
    }
    // Line feeds alone stay unlogged, even when they complete nothing.
    EXPECT_TRUE(RxLogFormat::format("\n", "", false, false, At, true).isEmpty());
}

TEST(RxLogFormat, FullPacketOfWidestBytes) {
    const QByteArray packet(65536, '\0');
    const auto lines = RxLogFormat::format(packet, false, false, At, true);
    const QByteArray prefix(" [ 65536 ] ");
    ASSERT_EQ(lines.logLine.size(), prefix.size() + 6 * 65536);
    EXPECT_TRUE(lines.logLine.startsWith(prefix + "<NULL>"));
    EXPECT_TRUE(lines.logLine.endsWith("<NULL><NULL>"));
    ASSERT_EQ(lines.otherLine.size(), prefix.size() + 3 * 65536);
    EXPECT_TRUE(lines.otherLine.endsWith("00 00 "));
}
