#pragma once

#include "GuiTestKit.h"

// Closes the main window as the user does (the shutdown runs), then starts the program
// again in the same working directory with fresh scripted dialogs.
inline void restart(RunningApp& app) {
    app.form().close();
    app.windows.reset();
    auto host = std::make_unique<ScriptedModalHost>();
    app.modal = host.get();
    app.windows = std::make_unique<AppWindows>(app.dir.path(), std::move(host));
    app.windows->showStartupMessages();
}
