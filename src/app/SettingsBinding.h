#pragma once

class Appearance;
class ConsolePanel;
class LogBar;
class LogViews;
class MacroGrid;
class MacroPanel;
class MainSettings;
class PortBar;
class Receiver;
class SendModeBar;
class StatsPanel;
class ViewOptionsBar;

// Spreads the main settings record over the panels at start-up and gathers it back at
// shutdown. The working directories and "Show send mode" are not touched here: they live in
// the record in memory for the whole run.
struct SettingsTargets {
    PortBar& port;
    LogBar& logBar;
    ViewOptionsBar& view;
    SendModeBar& sendModes;
    ConsolePanel& console;
    MacroGrid& grid;
    Receiver& receiver;
    LogViews& views;
    Appearance& appearance;
    MacroPanel& macros;
    StatsPanel& stats;
};

// A check box or radio button that becomes checked runs what a user's click on it runs
// (the AutoConn warning, the filter mode's handler); it is not clicked.
void applySettings(const MainSettings& settings, const SettingsTargets& targets);
void gatherSettings(MainSettings& settings, const SettingsTargets& sources);
