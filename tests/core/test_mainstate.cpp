// The settings record as the main window shows it, and back: what a run stores is what it
// read, byte for byte, wherever the window changed nothing.
#include "core/MainSettings.h"
#include "core/MainState.h"

#include <gtest/gtest.h>

namespace {

MainState shownState() {
    MainState s;
    s.port.port = "ttyUSB3";
    s.port.baudIndex = 7;
    s.port.baudText = "250000";
    s.port.dataBitsIndex = 2;
    s.port.stopBitsIndex = -1;
    s.port.autoConnect = true;
    s.timeRx = 35;
    s.filter = QString::fromUtf8("ОШИБКА");
    s.filterPauses = true;
    s.timeStamps = true;
    s.byteCounts = true;
    s.statsShown = true;
    s.sendMode = SendMode::Periodic;
    s.period = 250;
    s.sendOnConnect = true;
    s.consoleLine = "AT+GMR";
    s.tailLine = "$0D$0A";
    s.viewByName = false;
    s.currentList = 42;
    s.inputBackground = 0x00FF00;
    s.inputText = 0x80000008;
    s.logFontSize = 12;
    s.logFont = {12, 0x0000FF, 3};
    return s;
}

} // namespace

TEST(MainState, ARecordReadAndWrittenBackIsUnchanged) {
    MainSettings first(QByteArray(MainSettings::kSize, '\0'));
    first.setLogDir("/home/u/logs/");
    first.setShowSendMode(true);
    writeState(shownState(), first);

    const MainState read = readState(first);
    EXPECT_EQ(read.port.port, "ttyUSB3");
    EXPECT_EQ(read.port.baudIndex, 7);
    EXPECT_EQ(read.port.stopBitsIndex, -1); // stored as "no selection"
    EXPECT_EQ(read.filter, QString::fromUtf8("ОШИБКА"));
    EXPECT_EQ(read.sendMode, SendMode::Periodic);
    EXPECT_EQ(read.currentList, 42);
    EXPECT_EQ(read.logFont.style, 3);

    MainSettings second(first.raw());
    writeState(read, second);
    EXPECT_EQ(second.raw(), first.raw());
    // What the window does not show stays as the record had it.
    EXPECT_EQ(second.LogDir(), "/home/u/logs/");
    EXPECT_TRUE(second.ShowSendMode());
}

TEST(MainState, ListPositionsKeepNoSelectionApart) {
    MainState s = shownState();
    for (const int index : {-1, 0, 3, 254}) {
        s.port.baudIndex = index;
        MainSettings record(QByteArray(MainSettings::kSize, '\0'));
        writeState(s, record);
        EXPECT_EQ(readState(record).port.baudIndex, index) << index;
    }
    s.port.baudIndex = 300; // no list is that long: none selected
    MainSettings record(QByteArray(MainSettings::kSize, '\0'));
    writeState(s, record);
    EXPECT_EQ(record.baudRateIndex(), 255);
}

TEST(MainState, APeriodIsTakenAsTyped) {
    const struct {
        const char* typed;
        std::int32_t period;
    } cases[] = {{"250", 250}, {"0", 0}, {"", 1000}, {"12a", 1000}, {"99999", 99999}};
    for (const auto& c : cases)
        EXPECT_EQ(periodFromText(QString::fromLatin1(c.typed)), c.period) << c.typed;
}
