/*
 * Wires the main window's panels to one MainState copy. The constructor seeds it from the panels
 * and connects each panel's change signal to a lambda that sets one field. apply pushes a loaded
 * state into the panels and presenters and then reads the panels again. state returns the mirrored
 * fields together with the look and the current macro list, which are read from their presenters
 * at that moment.
 */
#include "app/StateMirror.h"

#include "app/Appearance.h"
#include "app/StatsPanel.h"
#include "macros/MacroGrid.h"
#include "macros/MacroPanel.h"
#include "portbar/PortBar.h"
#include "receive/LogBar.h"
#include "receive/LogViews.h"
#include "receive/Receiver.h"
#include "receive/ViewOptionsBar.h"
#include "transmit/ConsolePanel.h"
#include "transmit/SendModeBar.h"

StateMirror::StateMirror(const Panels& panels, const Presenters& presenters, QObject* parent)
    : QObject(parent), m_panels(panels), m_presenters(presenters) {
    // Seeded before any connection, so a field no signal has touched yet still holds the built
    // panel's value.
    takeFromPanels();
    // Each lambda captures this reference and is connected with the mirror as context, so it is
    // disconnected when the mirror goes and never writes to a freed state.
    MainState& s = m_state;
    connect(&m_panels.port, &PortBar::choiceChanged, this,
            [&s](const PortChoice& choice) { s.port = choice; });
    connect(&m_presenters.receiver, &Receiver::timeRxChanged, this,
            [&s](qint32 ms) { s.timeRx = ms; });
    connect(&m_panels.logBar, &LogBar::filterTextChanged, this,
            [&s](const QString& text) { s.filter = text; });
    connect(&m_panels.logBar, &LogBar::filterPausesChanged, this,
            [&s](bool pauses) { s.filterPauses = pauses; });
    connect(&m_panels.view, &ViewOptionsBar::timeStampsChanged, this,
            [&s](bool on) { s.timeStamps = on; });
    connect(&m_panels.view, &ViewOptionsBar::byteCountsChanged, this,
            [&s](bool on) { s.byteCounts = on; });
    connect(&m_panels.stats, &StatsPanel::chosenChanged, this,
            [&s](bool shown) { s.statsShown = shown; });
    connect(&m_panels.sendModes, &SendModeBar::modeChanged, this,
            [&s](SendMode mode) { s.sendMode = mode; });
    // The period is kept as a number; periodFromText decides what an unparsable text becomes.
    connect(&m_panels.sendModes, &SendModeBar::periodTextChanged, this,
            [&s](const QString& text) { s.period = periodFromText(text); });
    connect(&m_panels.sendModes, &SendModeBar::sendOnConnectChanged, this,
            [&s](bool on) { s.sendOnConnect = on; });
    connect(&m_panels.console, &ConsolePanel::commandChanged, this,
            [&s](const QString& text) { s.consoleLine = text; });
    connect(&m_panels.console, &ConsolePanel::tailChanged, this,
            [&s](const QString& text) { s.tailLine = text; });
    connect(&m_panels.grid, &MacroGrid::viewChanged, this,
            [&s](bool byName) { s.viewByName = byName; });
}

// The panels as they were built: what a run that read no settings stores at its end.
void StateMirror::takeFromPanels() {
    m_state.port = m_panels.port.choice();
    m_state.timeRx = m_presenters.receiver.timeRx();
    m_state.filter = m_panels.logBar.filterText();
    m_state.filterPauses = m_panels.logBar.filterPauses();
    m_state.timeStamps = m_panels.view.timeStamps();
    m_state.byteCounts = m_panels.view.byteCounts();
    m_state.statsShown = m_panels.stats.isChosen();
    m_state.sendMode = m_panels.sendModes.mode();
    m_state.period = periodFromText(m_panels.sendModes.periodText());
    m_state.sendOnConnect = m_panels.sendModes.sendOnConnect();
    m_state.consoleLine = m_panels.console.command();
    m_state.tailLine = m_panels.console.tail();
    m_state.viewByName = m_panels.grid.viewByName();
}

// Any change signal a setter emits updates m_state along the way; the takeFromPanels at the end
// overwrites all mirrored fields anyway.
void StateMirror::apply(const MainState& s) {
    m_panels.port.setChoice(s.port);
    m_presenters.receiver.setTimeRx(s.timeRx);
    m_panels.logBar.setFilterText(s.filter);

    // The appearance fields go to the presenter, not to m_state; state() reads them back from
    // there.
    Appearance& look = m_presenters.appearance;
    look.setSchemeBackground(s.inputBackground);
    look.setSchemeText(s.inputText);
    // A size out of range (a damaged file) keeps the size the windows have.
    look.applyLogFontSize(Appearance::validSize(s.logFontSize) ? s.logFontSize
                                                               : look.logFontSize());
    look.LogFont = s.logFont;
    look.SetFontStyle(look.LogFont);

    m_panels.view.setTimeStamps(s.timeStamps);
    m_panels.view.setByteCounts(s.byteCounts);
    m_panels.sendModes.setMode(s.sendMode);
    m_panels.stats.setChosen(s.statsShown);
    m_panels.grid.setViewByName(s.viewByName);
    // The filter mode's click handler does nothing while the window starts up.
    m_panels.logBar.setFilterPauses(s.filterPauses);
    // The bar holds the period as text, so the number is written back as its decimal form.
    m_panels.sendModes.setPeriodText(QString::number(s.period));
    m_panels.sendModes.setSendOnConnect(s.sendOnConnect);
    m_panels.console.setCommand(s.consoleLine);
    // Must come before setTail: switching the list puts the list's tail in the console, and the
    // stored tail line then replaces it.
    m_presenters.macros.setCurrentList(s.currentList);
    // The macro panel shows the current list afterwards and puts the list's own tail here.
    m_panels.console.setTail(s.tailLine);
    // With a stored filter, FiltrLogExit runs once, after both the filter text and the pause mode
    // are set; an empty filter skips it.
    if (!s.filter.isEmpty())
        m_presenters.views.FiltrLogExit();
    // What a control could not take (a list position past its end) is what it shows now.
    takeFromPanels();
}

// The five fields set below are not mirrored, so a change to them needs no signal; each call reads
// their current values.
MainState StateMirror::state() const {
    MainState s = m_state;
    const Appearance& look = m_presenters.appearance;
    s.inputBackground = look.inputBackground();
    s.inputText = look.inputText();
    s.logFontSize = look.logFontSize();
    s.logFont = look.mainWindowFont();
    s.currentList = m_presenters.macros.GetCurrentList();
    return s;
}
