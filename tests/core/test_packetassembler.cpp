#include "core/PacketAssembler.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace {

struct Arrival {
    qint64 atMs;
    QByteArray bytes;
};

// Drives the assembler as the window does: bytes when they arrive, the time-out
// when its deadline comes first.
std::vector<PacketAssembler::Packet> run(PacketAssembler& rx,
                                         const std::vector<Arrival>& arrivals) {
    std::vector<PacketAssembler::Packet> out;
    auto fireDueTimer = [&](qint64 before) {
        if (const auto due = rx.deadline(); due && *due < before)
            if (auto p = rx.onTimeout(*due))
                out.push_back(*p);
    };
    for (const Arrival& a : arrivals) {
        fireDueTimer(a.atMs);
        for (auto& p : rx.onBytes(a.bytes, a.atMs))
            out.push_back(p);
    }
    fireDueTimer(std::numeric_limits<qint64>::max());
    return out;
}

std::vector<qsizetype> sizes(const std::vector<PacketAssembler::Packet>& packets) {
    std::vector<qsizetype> s;
    for (const auto& p : packets)
        s.push_back(p.bytes.size());
    return s;
}

} // namespace

TEST(PacketAssembler, SilenceLongerThanTimeRxSplitsPackets) {
    struct Case {
        qint32 timeRx;
        std::vector<qint64> burstTimes; // three bytes each
        std::vector<qsizetype> packetSizes;
    };
    const Case cases[] = {
        {100, {0, 50}, {6}},
        {100, {0, 150}, {3, 3}},
        {100, {0, 101}, {6}}, // seen by the poll at the deadline: still this packet
        {100, {0, 102}, {3, 3}},
        {0, {0, 1, 2, 4}, {9, 3}},  // 0 ms: closes 1 ms after the last bytes
        {-1, {0, 0, 5}, {3, 3, 3}}, // negative: every read on its own
    };
    for (const Case& c : cases) {
        PacketAssembler rx;
        rx.setTimeRx(c.timeRx);
        std::vector<Arrival> arrivals;
        for (qint64 t : c.burstTimes)
            arrivals.push_back({t, "OK\r"});
        EXPECT_EQ(sizes(run(rx, arrivals)), c.packetSizes) << "TimeRx " << c.timeRx;
    }
}

TEST(PacketAssembler, DeadlineFollowsLastBytesAndTimeRx) {
    PacketAssembler rx;
    rx.setTimeRx(100);
    EXPECT_FALSE(rx.deadline());
    rx.onBytes("A", 7);
    rx.onBytes("B", 30);
    EXPECT_EQ(rx.deadline(), 131);
    EXPECT_FALSE(rx.onTimeout(130));
    rx.setTimeRx(10);
    EXPECT_EQ(rx.deadline(), 41);
    const auto p = rx.onTimeout(41);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, QByteArray("AB"));
    EXPECT_FALSE(p->dataFollows);
    EXPECT_EQ(p->closedAtMs, 41);
    EXPECT_FALSE(rx.deadline());

    // A time-out handled late closes the packet at its deadline, not at the late hour.
    rx.onBytes("C", 50);
    const auto late = rx.onTimeout(75);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->closedAtMs, 61);
}

// A stream's packet waits a little past its deadline for the read that closes it; a
// packet after a quiet spell, or one that may answer a send, closes on time.
TEST(PacketAssembler, WakesLateOnlyWhileAStreamRuns) {
    struct Case {
        const char* what;
        qint32 timeRx;
        std::vector<qint64> arrivals;
        std::optional<qint64> sentAt;
        qint64 wakeAt;
    };
    const Case cases[] = {
        {"first packet", 0, {10}, {}, 11},
        {"1 ms frames", 0, {10, 12}, {}, 13 + PacketAssembler::StreamSlackMs},
        {"an answer to a send", 0, {10, 12}, 11, 13},
        {"after a quiet spell", 0, {10, 12, 20}, {}, 21},
        {"frames slower than the time-out", 10, {0, 12}, {}, 23 + PacketAssembler::StreamSlackMs},
    };
    for (const Case& c : cases) {
        PacketAssembler rx;
        rx.setTimeRx(c.timeRx);
        qsizetype closed = 0;
        std::optional<qint64> previous;
        for (qint64 t : c.arrivals) {
            if (c.sentAt && previous && *previous < *c.sentAt && *c.sentAt < t)
                rx.onSent(*c.sentAt);
            for (const auto& p : rx.onBytes("x", t)) {
                ++closed;
                // A read after the deadline closes the packet at its deadline all the same.
                EXPECT_EQ(p.closedAtMs, *previous + c.timeRx + 1) << c.what;
            }
            previous = t;
        }
        EXPECT_EQ(closed, qsizetype(c.arrivals.size()) - 1) << c.what;
        EXPECT_EQ(rx.wakeAt(), c.wakeAt) << c.what;
        EXPECT_EQ(rx.deadline(), c.arrivals.back() + c.timeRx + 1) << c.what;
    }
}

TEST(PacketAssembler, LateTimerClosesThePacketBeforeNewBytes) {
    PacketAssembler rx;
    rx.setTimeRx(20);
    rx.onBytes("old", 0);
    const auto closed = rx.onBytes("new", 40);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0].bytes, QByteArray("old"));
    EXPECT_TRUE(closed[0].dataFollows);
    EXPECT_EQ(closed[0].closedAtMs, 21);
    EXPECT_EQ(rx.rxLen(), 3);
}

// The line ends before the packet's quiet time has passed: the packet closes there, or at
// its deadline when the timer was late; an empty one gives nothing.
TEST(PacketAssembler, LineEndClosesThePacketBeingGathered) {
    PacketAssembler rx;
    rx.setTimeRx(500);
    EXPECT_FALSE(rx.onLineEnd(100));
    ASSERT_TRUE(rx.onBytes("LAST", 1000).isEmpty());
    const auto early = rx.onLineEnd(1200);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->bytes, QByteArray("LAST"));
    EXPECT_EQ(early->closedAtMs, 1200);
    EXPECT_FALSE(early->dataFollows);
    EXPECT_FALSE(rx.deadline());
    EXPECT_FALSE(rx.onLineEnd(1300));

    ASSERT_TRUE(rx.onBytes("LATE", 2000).isEmpty());
    const auto late = rx.onLineEnd(9000);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->closedAtMs, 2501);
}

TEST(PacketAssembler, SizeLimitClosesAbove60000) {
    PacketAssembler rx;
    rx.setTimeRx(1000);
    EXPECT_TRUE(rx.onBytes(QByteArray(60000, 'a'), 0).isEmpty());
    const auto one = rx.onBytes("b", 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].bytes.size(), 60001);
    EXPECT_FALSE(one[0].dataFollows);
    EXPECT_EQ(one[0].closedAtMs, 1);

    // A read larger than the buffer fills it, closes it, and starts the next packet.
    const auto two = rx.onBytes(QByteArray(65536 + 10, 'c'), 2);
    ASSERT_EQ(two.size(), 1);
    EXPECT_EQ(two[0].bytes.size(), 65536);
    EXPECT_TRUE(two[0].dataFollows);
    EXPECT_EQ(rx.rxLen(), 10);
}

TEST(PacketAssembler, FastStreamLosesAndReordersNothing) {
    PacketAssembler rx;
    rx.setTimeRx(5);
    QByteArray input;
    std::vector<Arrival> arrivals;
    quint32 seed = 12345;
    for (qint64 t = 0; t < 2000; ++t) {
        seed = seed * 1103515245u + 12345u;
        // Mostly a 300 KB/s trickle, now and then a backlog much larger than the buffer.
        const qsizetype n = t % 500 == 499 ? 200000 : 1 + qsizetype(seed >> 16) % 600;
        QByteArray chunk(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            chunk[i] = char((input.size() + i) * 7 % 251);
        input += chunk;
        arrivals.push_back({t, chunk});
    }
    const auto packets = run(rx, arrivals);
    ASSERT_GT(packets.size(), 2u);
    QByteArray joined;
    for (size_t i = 0; i < packets.size(); ++i) {
        const qsizetype size = packets[i].bytes.size();
        if (i + 1 < packets.size()) {
            EXPECT_GT(size, 60000) << "packet " << i;
            EXPECT_LE(size, 65536) << "packet " << i;
        }
        joined += packets[i].bytes;
    }
    EXPECT_EQ(joined.size(), input.size());
    EXPECT_TRUE(joined == input);
}

TEST(TimeRxArrows, StepSequences) {
    std::vector<qint32> upward{0};
    for (qint32 t = 0; t < 100000;) {
        t = TimeRxArrows::up(t);
        upward.push_back(t);
    }
    std::vector<qint32> expectedUp{0};
    for (auto [from, to, step] : {std::array{1, 10, 1},
                                  {15, 100, 5},
                                  {150, 1000, 50},
                                  {1500, 10000, 500},
                                  {15000, 100000, 5000}})
        for (qint32 v = from; v <= to; v += step)
            expectedUp.push_back(v);
    EXPECT_EQ(upward, expectedUp);

    std::vector<qint32> downward{100000};
    for (qint32 t = 100000; t > 0;) {
        t = TimeRxArrows::down(t);
        downward.push_back(t);
    }
    std::vector<qint32> expectedDown{100000};
    for (auto [from, to, step] : {std::array{50000, 10000, 5000},
                                  {5000, 1000, 500},
                                  {500, 100, 50},
                                  {50, 10, 5},
                                  {5, 0, 1}})
        for (qint32 v = from; v >= to; v -= step)
            expectedDown.push_back(v);
    EXPECT_EQ(downward, expectedDown);

    EXPECT_EQ(TimeRxArrows::up(95), 100);
    EXPECT_EQ(TimeRxArrows::down(100), 50);
    EXPECT_EQ(TimeRxArrows::down(0), 0);
    EXPECT_EQ(TimeRxArrows::up(100000), 100000);
    EXPECT_EQ(TimeRxArrows::up(12345678), 100000); // from a settings file
    EXPECT_EQ(TimeRxArrows::caption(150), QStringLiteral("TimeRX: 150"));
}
