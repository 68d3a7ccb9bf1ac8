/*
 * Tests PlotData: text packets filling named series timed from the plot's start, the cap on
 * series, binary frames and the count of packets that do not fit them, and the CSV export. The
 * helpers read back a series' time and value pairs, or nothing for an unknown name, and the series
 * names in order.
 */
#include "core/PlotData.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <vector>

namespace {

std::vector<std::pair<quint32, double>> points(const PlotData& d, QByteArrayView name) {
    std::vector<std::pair<quint32, double>> out;
    const auto i = d.indexOf(name);
    if (!i)
        return out;
    const PlotSeries& s = d.series(*i);
    for (qsizetype k = 0; k < s.size(); ++k)
        out.emplace_back(s.timeAt(k), s.valueAt(k));
    return out;
}

std::vector<QByteArray> names(const PlotData& d) {
    std::vector<QByteArray> out;
    for (int i = 0; i < d.seriesCount(); ++i)
        out.push_back(d.name(i));
    return out;
}

} // namespace

TEST(PlotData, TextPacketsFillSeriesByNameOnThePlotsTime) {
    PlotData d;
    d.restart(1000);
    // Times count from restart: a packet at 1005 after restart(1000) lands at 5.
    d.addPacket("1 2\r\n", 1005);
    d.addPacket("a=7 3\r\nbanner\r\n", 1010);
    d.addPacket("4 5 6\r\n", 1020);
    // A pair takes no column: "3" after "a=7" is column 1.
    EXPECT_EQ(names(d), (std::vector<QByteArray>{"1", "2", "a", "3"}));
    // Series "1" gets 1 at 5, then 3 at 10 from "a=7 3", then 4 at 20.
    EXPECT_EQ(points(d, "1"), (std::vector<std::pair<quint32, double>>{{5, 1}, {10, 3}, {20, 4}}));
    EXPECT_EQ(points(d, "2"), (std::vector<std::pair<quint32, double>>{{5, 2}, {20, 5}}));
    EXPECT_EQ(d.lastValue(*d.indexOf("3")), 6);
    EXPECT_EQ(d.skippedLines(), 1);

    PlotData late;
    late.restart(1000);
    // A time before the start is held at 0.
    late.addPacket("9", 990); // closed before the plot started, handled after: at its start
    EXPECT_EQ(points(late, "1"), (std::vector<std::pair<quint32, double>>{{0, 9}}));
}

TEST(PlotData, NamesBeyondSixteenAreCountedNotKept) {
    PlotData d;
    QByteArray line;
    for (int i = 1; i <= 18; ++i)
        line += "s" + QByteArray::number(i) + ":" + QByteArray::number(i) + " ";
    d.addPacket(line, 0);
    d.addPacket(line, 1);
    EXPECT_EQ(d.seriesCount(), PlotData::MaxSeries);
    EXPECT_EQ(d.name(15), "s16");
    EXPECT_FALSE(d.indexOf("s17"));
    // s17 and s18 in each of two packets: 2 × 2 = 4 values without a series.
    EXPECT_EQ(d.valuesBeyondSeries(), 4);
}

TEST(PlotData, FramesGiveTheirFieldsAndPacketsOfAnotherLengthAreCounted) {
    PlotData d;
    d.addPacket("1 2", 0);
    d.readFrames(*BinaryFrameFormat::parse(u"<rpm:u16 b").format);
    EXPECT_EQ(d.seriesCount(), 0); // a change of reading starts afresh
    const quint64 before = d.generation();
    // Little-endian: 10 00 gives 16 and 01 01 gives 257, and the unnamed second field takes the
    // name "2", with FF read as -1.
    d.addPacket(QByteArray("\x10\x00\xff", 3), 3);
    // Five bytes against a frame of three: counted in otherPackets and not read as text, so no
    // line is skipped.
    d.addPacket("1 2\r\n", 4);
    d.addPacket(QByteArray("\x01\x01\x02", 3), 5);
    EXPECT_EQ(points(d, "rpm"), (std::vector<std::pair<quint32, double>>{{3, 16}, {5, 257}}));
    EXPECT_EQ(points(d, "2"), (std::vector<std::pair<quint32, double>>{{3, -1}, {5, 2}}));
    EXPECT_EQ(d.otherPackets(), 1);
    EXPECT_EQ(d.skippedLines(), 0);
    // All three packets raise the generation, the one of another length included.
    EXPECT_EQ(d.generation(), before + 3);
    d.readText();
    EXPECT_FALSE(d.frameFormat());
    EXPECT_EQ(d.otherPackets(), 0);
}

TEST(PlotData, CsvHoldsEveryPointWithItsSampleNumber) {
    PlotData d(2); // two points a series: the sample number counts the dropped one
    d.addPacket("x,y:-0.5\r\n", 0);
    // Series y gets points at 0, 12 and 20, and the capacity of 2 drops the first, so its kept
    // points have sample numbers 1 and 2.
    d.addPacket("\"q\",y:1e-7\r\n", 12);
    d.addPacket("1.25 , y:3", 20);
    // A quoted pair name is written with its quotes doubled and itself quoted, and 0x10 becomes
    // 16.
    d.addPacket("\"q\":0x10", 21);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(d.writeCsv(out));
    EXPECT_EQ(out.data().toStdString(), "series,time_ms,sample,value\n"
                                        "y,12,1,1e-07\n"
                                        "y,20,2,3\n"
                                        "1,20,0,1.25\n"
                                        "\"\"\"q\"\"\",21,0,16\n");
}
