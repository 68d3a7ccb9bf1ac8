/*
 * Tests the send timer and its period field: a first send is due at once, a later one only once
 * more than the period has passed since the last send, and waitMs gives the milliseconds still to
 * wait. The period text takes plain digits only, and the key filter passes digits, backspace and
 * keys without text.
 */
#include "core/PeriodicSchedule.h"

#include <gtest/gtest.h>

TEST(PeriodicSchedule, FirstSendIsDueAtOnceThenStrictlyAfterThePeriod) {
    PeriodicSchedule s;
    EXPECT_TRUE(s.due(5, 1000));
    EXPECT_EQ(s.waitMs(5, 1000), 0);
    s.sent(5);
    EXPECT_FALSE(s.due(1005, 1000)); // exactly one period is not yet more than it
    EXPECT_EQ(s.waitMs(1005, 1000), 1);
    // A clock before the next send time still waits the whole way: 5 + 1000 + 1 - 300 = 706.
    EXPECT_EQ(s.waitMs(300, 1000), 706);
    EXPECT_TRUE(s.due(1006, 1000));
}

TEST(PeriodicSchedule, PeriodZeroSendsOnEveryMillisecond) {
    PeriodicSchedule s;
    s.sent(10);
    EXPECT_FALSE(s.due(10, 0));
    // With period 0 the strict test still needs one more millisecond, so a send is due at most
    // once a millisecond.
    EXPECT_EQ(s.waitMs(10, 0), 1);
    EXPECT_TRUE(s.due(11, 0));
}

TEST(PeriodicSchedule, PeriodText) {
    const struct {
        const char* text;
        std::optional<qint64> period;
    } cases[] = {{"1000", 1000},        {"0", 0},
                 {"00050", 50},         {"", std::nullopt},
                 {"12a", std::nullopt}, {"-5", std::nullopt},
                 {" 5", std::nullopt}};
    // Leading zeros are accepted, while an empty text, a sign, a space or a letter gives no
    // period.
    for (const auto& c : cases)
        EXPECT_EQ(PeriodicSchedule::parsePeriod(QString::fromLatin1(c.text)), c.period) << c.text;
}

TEST(PeriodicSchedule, PeriodLineKeys) {
    EXPECT_TRUE(PeriodicSchedule::acceptsKey(QStringLiteral("7"), false));
    EXPECT_TRUE(PeriodicSchedule::acceptsKey(QStringLiteral("\b"), false));
    EXPECT_TRUE(PeriodicSchedule::acceptsKey(QString(), false)); // arrows, Delete
    EXPECT_TRUE(PeriodicSchedule::acceptsKey(QStringLiteral("\t"), true));
    // Control characters other than backspace, and a text of two characters, are refused.
    for (const char* typed : {"a", "-", " ", "\r", "\x16", "\x1b", "12"})
        EXPECT_FALSE(PeriodicSchedule::acceptsKey(QString::fromLatin1(typed), false)) << typed;
}
