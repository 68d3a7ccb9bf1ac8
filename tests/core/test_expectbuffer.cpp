// What a script's expect finds in the received text: across packet borders, only after the
// previous match, and within the text it keeps.
#include "core/ExpectBuffer.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QStringList packets;
    QString literal; // used when pattern is empty
    QString pattern;
    std::optional<QString> found;
    QString left;
};

TEST(ExpectBuffer, FindsWhatCameAcrossPacketsAndKeepsWhatFollows) {
    const Case cases[] = {
        {"split literal", {"AT\r\r\nO", "K\r\nRING"}, "OK\r\n", {}, "OK\r\n", "RING"},
        {"not yet", {"AT\r\r\nO"}, "OK", {}, std::nullopt, "AT\r\r\nO"},
        {"first of two", {"OK 1\nOK 2\n"}, "OK", {}, "OK", " 1\nOK 2\n"},
        // An expression matches as soon as it can: what must end it is part of it.
        {"expression across packets",
         {"temp=2", "1.5C\n"},
         {},
         "temp=[0-9.]+C",
         "temp=21.5C",
         "\n"},
        {"expression not yet", {"temp="}, {}, "temp=[0-9]+", std::nullopt, "temp="},
        {"empty literal matches at once", {"abc"}, "", {}, "", "abc"},
    };
    for (const Case& c : cases) {
        ExpectBuffer buffer;
        std::optional<QString> found;
        for (const QString& packet : c.packets) {
            buffer.append(packet);
            found = c.pattern.isEmpty() ? buffer.take(c.literal)
                                        : buffer.take(QRegularExpression(c.pattern));
            if (found)
                break;
        }
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(buffer.held(), c.left) << c.name;
    }
}

// A literal searched again after each packet is found where new text completes it, and a
// match only ever looks past the previous one.
TEST(ExpectBuffer, SearchesOnFromThePreviousMatchOnly) {
    ExpectBuffer buffer;
    buffer.append("xxOK");
    ASSERT_EQ(buffer.take(QStringLiteral("OK")), QStringLiteral("OK"));
    EXPECT_FALSE(buffer.take(QStringLiteral("OK")));
    buffer.append("xxxxO");
    EXPECT_FALSE(buffer.take(QStringLiteral("OK")));
    buffer.append("K");
    EXPECT_EQ(buffer.take(QStringLiteral("OK")), QStringLiteral("OK"));
    EXPECT_TRUE(buffer.held().isEmpty());
}

TEST(ExpectBuffer, LetsTheOldestTextGoBeyondItsLimit) {
    ExpectBuffer buffer(8);
    buffer.append("0123456789");
    buffer.append("ab");
    EXPECT_EQ(buffer.held(), QStringLiteral("456789ab"));
    EXPECT_EQ(buffer.dropped(), 4);
    EXPECT_FALSE(buffer.take(QStringLiteral("0123")));
    EXPECT_EQ(buffer.take(QStringLiteral("89a")), QStringLiteral("89a"));
}

} // namespace
