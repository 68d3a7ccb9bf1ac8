/*
 * Converts between the stored settings record and the window's MainState value. readState copies
 * each record field into the state, and writeState writes them back in a single pass. List
 * positions change form on the way: the record keeps a byte where 255 means none, and the state
 * keeps an int where -1 means none. periodFromText turns a typed period into milliseconds.
 */
#include "core/MainState.h"

#include "core/MainSettings.h"

namespace {

constexpr std::uint8_t kNoSelection = 255;
constexpr std::int32_t kDefaultPeriodMs = 1000;

// The record keeps a list position in a byte; 255 (or any position past the list) is none.
int positionFrom(std::uint8_t stored) {
    return stored == kNoSelection ? -1 : int(stored);
}

// Any index outside 0..254 is stored as 255, so both -1 and an index too large for the byte read
// back as -1. For example, 300 is stored as 255 and read back as -1.
std::uint8_t storedPosition(int index) {
    return index < 0 || index >= kNoSelection ? kNoSelection : std::uint8_t(index);
}

} // namespace

MainState readState(const MainSettings& s) {
    MainState state;
    state.port.port = s.portName();
    state.port.baudIndex = positionFrom(s.baudRateIndex());
    state.port.baudText = s.baudRateText();
    state.port.dataBitsIndex = positionFrom(s.dataBitsIndex());
    state.port.stopBitsIndex = positionFrom(s.stopBitsIndex());
    state.port.autoConnect = s.autoConnect();
    state.timeRx = s.TimeRx();
    state.filter = s.filterText();
    state.filterPauses = s.filterCapt();
    state.timeStamps = s.visTime();
    state.byteCounts = s.countBytes();
    state.statsShown = s.StatsShown();
    state.sendMode = s.sendMode();
    state.period = s.period();
    state.sendOnConnect = s.sendOnConnect();
    state.consoleLine = s.consoleLine();
    state.tailLine = s.tailLine();
    state.viewByName = s.viewByName();
    state.currentList = s.CurrentList();
    state.inputBackground = s.inputBackground();
    state.inputText = s.inputFontColor();
    state.logFontSize = s.LogFontSize();
    state.logFont = {s.fontSize(), s.fontColor(), s.fontStyle()};
    return state;
}

void writeState(const MainState& state, MainSettings& s) {
    // setPortName refuses a name longer than 10 characters and keeps the stored one. Its result is
    // ignored here, so an over-long port text leaves the record's name unchanged.
    s.setPortName(state.port.port);
    s.setBaudRateIndex(storedPosition(state.port.baudIndex));
    s.setBaudRateText(state.port.baudText);
    s.setDataBitsIndex(storedPosition(state.port.dataBitsIndex));
    s.setStopBitsIndex(storedPosition(state.port.stopBitsIndex));
    s.setAutoConnect(state.port.autoConnect);
    s.setTimeRx(state.timeRx);
    s.setFilterText(state.filter);
    s.setLogFontSize(state.logFontSize);
    s.setInputBackground(state.inputBackground);
    s.setInputFontColor(state.inputText);
    s.setVisTime(state.timeStamps);
    s.setFilterCapt(state.filterPauses);
    s.setFontSize(state.logFont.size);
    s.setFontColor(state.logFont.colour);
    s.setFontStyle(state.logFont.style);
    s.setSendMode(state.sendMode);
    s.setPeriod(state.period);
    s.setSendOnConnect(state.sendOnConnect);
    s.setConsoleLine(state.consoleLine);
    s.setTailLine(state.tailLine);
    s.setViewByName(state.viewByName);
    s.setCurrentList(state.currentList);
    s.setCountBytes(state.byteCounts);
    s.setStatsShown(state.statsShown);
}

// An empty text or a non-number makes toInt report failure, and the default is used. For example,
// "250" gives 250 and "abc" gives 1000.
std::int32_t periodFromText(const QString& text) {
    bool isNumber = false;
    const int period = text.toInt(&isNumber);
    return isNumber ? period : kDefaultPeriodMs;
}
