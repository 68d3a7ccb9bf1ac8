#include "app/SettingsBinding.h"

#include "core/MainSettings.h"
#include "macros/MacroPanel.h"
#include "portbar/ConnectionControl.h"
#include "receive/LogViews.h"
#include "receive/Receiver.h"
#include "ui/Appearance.h"
#include "ui/MainControls.h"
#include "ui/StatsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace {

constexpr std::uint8_t kNoSelection = 255;
constexpr std::int32_t kDefaultPeriodMs = 1000;

// What a click on an unchecked control runs: the check, then the control's click handler.
template <typename ClickHandler> void check(QAbstractButton* button, ClickHandler onClick) {
    if (button->isChecked())
        return;
    button->setChecked(true);
    onClick();
}

void check(QAbstractButton* button) {
    check(button, [] {});
}

template <typename ClickHandler> void setCheck(QCheckBox* box, bool on, ClickHandler onClick) {
    if (on)
        check(box, onClick);
    else
        box->setChecked(false);
}

void setCheck(QCheckBox* box, bool on) {
    setCheck(box, on, [] {});
}

// A position past the end of the list leaves it without a selection.
void selectPosition(QComboBox* box, std::uint8_t position) {
    box->setCurrentIndex(position < box->count() ? int(position) : -1);
}

std::uint8_t positionOf(const QComboBox* box) {
    const int index = box->currentIndex();
    return index < 0 || index >= kNoSelection ? kNoSelection : std::uint8_t(index);
}

std::array<QRadioButton*, 4> modeButtons(const MainControls& ui) {
    return {ui.RBManual, ui.RBWC, ui.RBAA, ui.RBPeriod};
}

void applyPortBar(const MainSettings& s, const SettingsTargets& t) {
    MainControls& ui = t.ui;
    const QString port = s.portName();
    const int listed = ui.ComPort->findText(port);
    if (listed >= 0)
        ui.ComPort->setCurrentIndex(listed);
    else
        ui.ComPort->setEditText(port);
    selectPosition(ui.BaudRate, s.baudRateIndex());
    if (!s.baudRateText().isEmpty())
        ui.BaudRate->setEditText(s.baudRateText());
    selectPosition(ui.ComBits, s.dataBitsIndex());
    selectPosition(ui.ComStopBits, s.stopBitsIndex());
    setCheck(ui.AutoConnect, s.autoConnect(), [&t] { t.connection.AutoConnectClick(); });
    t.receiver.setTimeRx(s.TimeRx());
    ui.FiltrLog->setText(s.filterText());
}

void applyLook(const MainSettings& s, const SettingsTargets& t) {
    Appearance& look = t.appearance;
    look.setSchemeBackground(s.inputBackground());
    look.setSchemeText(s.inputFontColor());
    // A size out of range (a damaged file) keeps the size the windows have.
    look.applyLogFontSize(Appearance::validSize(s.LogFontSize()) ? s.LogFontSize()
                                                                 : look.logFontSize());
    look.LogFont = {s.fontSize(), s.fontColor(), s.fontStyle()};
    look.SetFontStyle(look.LogFont);
}

void applyModes(const MainSettings& s, const SettingsTargets& t) {
    MainControls& ui = t.ui;
    setCheck(ui.VisTime, s.visTime());
    setCheck(ui.CntBytesBox, s.countBytes());
    const SendMode mode = s.sendMode();
    check(modeButtons(ui)[size_t(mode) - 1]); // the send modes select it as it is checked
    t.stats.setChosen(s.StatsShown());

    check(s.viewByName() ? ui.RBName : ui.RbData);
    // The filter mode's click handler does nothing while the window starts up.
    check(s.filterCapt() ? ui.RBCapt : ui.RBOut);
    ui.PeriodTX->setText(QString::number(s.period()));
    setCheck(ui.SendAsReconn, s.sendOnConnect());
}

} // namespace

void applySettings(const MainSettings& s, const SettingsTargets& t) {
    applyPortBar(s, t);
    applyLook(s, t);
    applyModes(s, t);
    t.ui.MainStrCmd->setText(s.consoleLine());
    t.macros.setCurrentList(s.CurrentList());
    // The macro panel shows the current list afterwards and puts the list's own tail here.
    t.ui.AddStrCmd->setText(s.tailLine());
    if (!t.ui.FiltrLog->text().isEmpty())
        t.views.FiltrLogExit();
}

void gatherSettings(MainSettings& s, const SettingsTargets& t) {
    const MainControls& ui = t.ui;
    s.setPortName(ui.ComPort->currentText());
    s.setBaudRateIndex(positionOf(ui.BaudRate));
    s.setBaudRateText(ui.BaudRate->currentText());
    s.setDataBitsIndex(positionOf(ui.ComBits));
    s.setStopBitsIndex(positionOf(ui.ComStopBits));
    s.setAutoConnect(ui.AutoConnect->isChecked());
    s.setTimeRx(t.receiver.timeRx());
    s.setFilterText(ui.FiltrLog->text());
    s.setLogFontSize(t.appearance.logFontSize());
    s.setInputBackground(t.appearance.inputBackground());
    s.setInputFontColor(t.appearance.inputText());
    s.setVisTime(ui.VisTime->isChecked());
    s.setFilterCapt(ui.RBCapt->isChecked());

    const FontRecord font = t.appearance.mainWindowFont();
    s.setFontSize(font.size);
    s.setFontColor(font.colour);
    s.setFontStyle(font.style);

    // The checked radio button is the mode flag's mirror: only the buttons select a mode.
    SendMode mode = SendMode::Manual;
    const auto buttons = modeButtons(ui);
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            mode = SendMode(i + 1);
    s.setSendMode(mode);

    // Only digits can be typed; a pasted text that is no number counts as empty.
    bool isNumber = false;
    const int period = ui.PeriodTX->text().toInt(&isNumber);
    s.setPeriod(isNumber ? period : kDefaultPeriodMs);
    s.setSendOnConnect(ui.SendAsReconn->isChecked());
    s.setConsoleLine(ui.MainStrCmd->text());
    s.setTailLine(ui.AddStrCmd->text());
    s.setViewByName(ui.RBName->isChecked());
    s.setCurrentList(t.macros.GetCurrentList());
    s.setCountBytes(ui.CntBytesBox->isChecked());
    s.setStatsShown(t.stats.isChosen());
}
