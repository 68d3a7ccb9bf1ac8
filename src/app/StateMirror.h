#pragma once

#include "core/MainState.h"

#include <QObject>

class Appearance;
class ConsolePanel;
class LogBar;
class LogViews;
class MacroGrid;
class MacroPanel;
class PortBar;
class Receiver;
class SendModeBar;
class StatsPanel;
class ViewOptionsBar;

// Keeps the main window's state and its panels in step: the state is applied to the panels
// in one call at start-up, follows every change a panel reports, and is what the shutdown
// stores, so that no setting is read back from a control. The look and the shown macro
// list are kept by their own presenters and taken from them.
class StateMirror : public QObject {
    Q_OBJECT
public:
    struct Panels {
        PortBar& port;
        LogBar& logBar;
        ViewOptionsBar& view;
        SendModeBar& sendModes;
        ConsolePanel& console;
        MacroGrid& grid;
        StatsPanel& stats;
    };
    struct Presenters {
        Receiver& receiver;
        LogViews& views;
        Appearance& appearance;
        MacroPanel& macros;
    };

    StateMirror(const Panels& panels, const Presenters& presenters, QObject* parent = nullptr);

    // Shows the state: a check box or radio button that becomes checked runs what a user's
    // click on it runs (the AutoConn warning, the filter mode's handler); it is not clicked.
    void apply(const MainState& state);
    MainState state() const;

private:
    void takeFromPanels();

    Panels m_panels;
    Presenters m_presenters;
    MainState m_state;
};
