/*
 * Copies the main settings record onto the panels and presenters named in SettingsTargets at
 * start-up, and reads them back into the record at shutdown. applySettings pushes each stored
 * value through its target's setter. gatherSettings reads each value back from the same target,
 * turning combo positions into a single byte and replacing a period that does not parse with a
 * default.
 */
#include "app/SettingsBinding.h"

#include "app/Appearance.h"
#include "app/StatsPanel.h"
#include "core/MainSettings.h"
#include "macros/MacroGrid.h"
#include "macros/MacroPanel.h"
#include "portbar/PortBar.h"
#include "receive/LogBar.h"
#include "receive/LogViews.h"
#include "receive/Receiver.h"
#include "receive/ViewOptionsBar.h"
#include "transmit/ConsolePanel.h"
#include "transmit/SendModeBar.h"

namespace {

// Combo positions are stored as one byte. 255 marks "nothing chosen", so it cannot also be a real
// position.
constexpr std::uint8_t kNoSelection = 255;
constexpr std::int32_t kDefaultPeriodMs = 1000;

// Worked values: -1 (a combo with no row chosen) gives 255, 3 gives 3, and 300 gives 255.
std::uint8_t position(int index) {
    return index < 0 || index >= kNoSelection ? kNoSelection : std::uint8_t(index);
}

void applyLook(const MainSettings& s, Appearance& look) {
    look.setSchemeBackground(s.inputBackground());
    look.setSchemeText(s.inputFontColor());
    // A size out of range (a damaged file) keeps the size the windows have.
    look.applyLogFontSize(Appearance::validSize(s.LogFontSize()) ? s.LogFontSize()
                                                                 : look.logFontSize());
    look.LogFont = {s.fontSize(), s.fontColor(), s.fontStyle()};
    look.SetFontStyle(look.LogFont);
}

} // namespace

void applySettings(const MainSettings& s, const SettingsTargets& t) {
    t.port.setChoice({s.portName(), s.baudRateIndex(), s.baudRateText(), s.dataBitsIndex(),
                      s.stopBitsIndex(), s.autoConnect()});
    t.receiver.setTimeRx(s.TimeRx());
    t.logBar.setFilterText(s.filterText());
    applyLook(s, t.appearance);
    t.view.setTimeStamps(s.visTime());
    t.view.setByteCounts(s.countBytes());
    t.sendModes.setMode(s.sendMode());
    t.stats.setChosen(s.StatsShown());
    t.grid.setViewByName(s.viewByName());
    // The filter mode's click handler does nothing while the window starts up.
    t.logBar.setFilterPauses(s.filterCapt());
    // The record holds the period as a number but the panel holds text, so 1000 becomes "1000".
    t.sendModes.setPeriodText(QString::number(s.period()));
    t.sendModes.setSendOnConnect(s.sendOnConnect());
    t.console.setCommand(s.consoleLine());
    t.macros.setCurrentList(s.CurrentList());
    // The macro panel shows the current list afterwards and puts the list's own tail here.
    t.console.setTail(s.tailLine());
    // Only a stored, non-empty filter is handed to the views through FiltrLogExit, once its text
    // is in the log bar.
    if (!t.logBar.filterText().isEmpty())
        t.views.FiltrLogExit();
}

// Mirrors applySettings field by field: a value added to one side has to be added to the other, or
// it is lost at shutdown.
void gatherSettings(MainSettings& s, const SettingsTargets& t) {
    const PortChoice port = t.port.choice();
    s.setPortName(port.port);
    // The position of -1 from an empty port list is stored as 255, not truncated to a byte.
    s.setBaudRateIndex(position(port.baudIndex));
    s.setBaudRateText(port.baudText);
    s.setDataBitsIndex(position(port.dataBitsIndex));
    s.setStopBitsIndex(position(port.stopBitsIndex));
    s.setAutoConnect(port.autoConnect);
    s.setTimeRx(t.receiver.timeRx());
    s.setFilterText(t.logBar.filterText());
    // This is the size in use, so a damaged size read at start-up is replaced on saving by the
    // size the windows kept.
    s.setLogFontSize(t.appearance.logFontSize());
    s.setInputBackground(t.appearance.inputBackground());
    s.setInputFontColor(t.appearance.inputText());
    s.setVisTime(t.view.timeStamps());
    s.setFilterCapt(t.logBar.filterPauses());

    const FontRecord font = t.appearance.mainWindowFont();
    s.setFontSize(font.size);
    s.setFontColor(font.colour);
    s.setFontStyle(font.style);

    s.setSendMode(t.sendModes.mode());
    // Only digits can be typed; a pasted text that is no number counts as empty.
    bool isNumber = false;
    // For example, "250" stores 250, while "" or "12x" leaves isNumber false and stores 1000.
    const int period = t.sendModes.periodText().toInt(&isNumber);
    s.setPeriod(isNumber ? period : kDefaultPeriodMs);
    s.setSendOnConnect(t.sendModes.sendOnConnect());
    s.setConsoleLine(t.console.command());
    s.setTailLine(t.console.tail());
    s.setViewByName(t.grid.viewByName());
    s.setCurrentList(t.macros.GetCurrentList());
    s.setCountBytes(t.view.byteCounts());
    s.setStatsShown(t.stats.isChosen());
}
