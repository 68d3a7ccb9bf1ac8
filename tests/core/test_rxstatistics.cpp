/*
 * Tests the receive counters: packets logged, the smallest and largest gap in milliseconds between
 * one packet and the next, their label texts showing NA until a gap exists, and a reset.
 */
#include "core/RxStatistics.h"

#include <gtest/gtest.h>

namespace {
// The minimum label has two spaces after its colon and the maximum label one.
void expectLabels(const RxStatistics& s, const char* read, const char* min, const char* max) {
    EXPECT_EQ(s.readLabel(), QString::fromLatin1(read));
    EXPECT_EQ(s.minGapLabel(), QString::fromLatin1(min));
    EXPECT_EQ(s.maxGapLabel(), QString::fromLatin1(max));
}
} // namespace

TEST(RxStatistics, GapsFromTheSecondPacketOn) {
    RxStatistics s;
    expectLabels(s, "Read: 0", "MIN_T_W:  NA", "MAX_T_W: NA");
    s.packetLogged(1000);
    expectLabels(s, "Read: 1", "MIN_T_W:  NA", "MAX_T_W: NA");
    s.packetLogged(1250);
    expectLabels(s, "Read: 2", "MIN_T_W:  250", "MAX_T_W: 250");
    s.packetLogged(1300);
    // Gaps of 250, 50 and 400 give a minimum of 50 and a maximum of 400.
    s.packetLogged(1700);
    expectLabels(s, "Read: 4", "MIN_T_W:  50", "MAX_T_W: 400");
    s.packetLogged(1700); // same millisecond: counted, no gap
    expectLabels(s, "Read: 5", "MIN_T_W:  50", "MAX_T_W: 400");
}

TEST(RxStatistics, FirstPacketAtClockZeroStillStartsTheGaps) {
    RxStatistics s;
    s.packetLogged(0);
    s.packetLogged(30);
    EXPECT_EQ(s.minGap(), 30);
    EXPECT_EQ(s.maxGap(), 30);
}

TEST(RxStatistics, ResetKeepsTheLastPacketTime) {
    RxStatistics s;
    s.packetLogged(100);
    s.packetLogged(600);
    // The count and gaps are cleared but the last time of 600 stays, so a packet at 620 gives a
    // first gap of 20.
    s.reset();
    expectLabels(s, "Read: 0", "MIN_T_W:  NA", "MAX_T_W: NA");
    EXPECT_EQ(s.minGap(), RxStatistics::NoMinGap);
    EXPECT_EQ(s.maxGap(), 0);
    s.packetLogged(620);
    expectLabels(s, "Read: 1", "MIN_T_W:  20", "MAX_T_W: 20");
}
