#pragma once

struct MainControls;
struct TerminalState;
class Appearance;
class LogViews;
class MainSettings;
class Receiver;

// Spreads the main settings record over the controls at start-up and gathers it back
// at shutdown. The working directories and "Show send mode" are not touched here: they
// live in the record in memory for the whole run.
struct SettingsTargets {
    MainControls& ui;
    TerminalState& state;
    Receiver& receiver;
    LogViews& views;
    Appearance& appearance;
};

// A check box or radio button that becomes checked runs its click handler, as a
// user's click would.
void applySettings(const MainSettings& settings, const SettingsTargets& targets);
void gatherSettings(MainSettings& settings, const MainControls& ui, const TerminalState& state,
                    const Appearance& appearance);
