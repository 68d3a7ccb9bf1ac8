#pragma once

struct MainControls;
class Appearance;
class ConnectionControl;
class LogViews;
class MacroPanel;
class MainSettings;
class Receiver;
class StatsPanel;

// Spreads the main settings record over the controls at start-up and gathers it back
// at shutdown. The working directories and "Show send mode" are not touched here: they
// live in the record in memory for the whole run.
struct SettingsTargets {
    MainControls& ui;
    Receiver& receiver;
    LogViews& views;
    Appearance& appearance;
    ConnectionControl& connection;
    MacroPanel& macros;
    StatsPanel& stats;
};

// A check box or radio button that becomes checked runs what a user's click on it runs
// (the AutoConn warning, the filter mode's handler); it is not clicked.
void applySettings(const MainSettings& settings, const SettingsTargets& targets);
void gatherSettings(MainSettings& settings, const SettingsTargets& sources);
