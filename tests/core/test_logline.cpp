/*
 * Checks LogLine::prefix, which joins a bracketed time with a direction arrow and a bracketed
 * count, each only when its flag is on; with both flags off the prefix is empty.
 */
#include "core/LogLine.h"

#include <gtest/gtest.h>

TEST(LogLine, PrefixPieces) {
    const QTime t(9, 5, 3, 7);
    using LogLine::Direction;
    EXPECT_EQ(LogLine::prefix(Direction::Sent, true, t, true, 3),
              QByteArray(" [ 09:05:03:007 > ]  [ 3 ] "));
    EXPECT_EQ(LogLine::prefix(Direction::Received, true, t, false, 3),
              QByteArray(" [ 09:05:03:007 < ] "));
    EXPECT_EQ(LogLine::prefix(Direction::Received, false, t, true, 65536),
              QByteArray(" [ 65536 ] "));
    EXPECT_EQ(LogLine::prefix(Direction::Sent, false, t, false, 3), QByteArray());
}
