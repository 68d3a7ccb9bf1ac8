#pragma once

#include "core/CmdHistory.h"
#include "core/ExtraSettings.h"
#include "core/MacroStore.h"
#include "core/MainSettings.h"

#include <QString>

// The stored files of a run in memory: read at start-up, written at shutdown, and shared by
// the windows that show and change them.
struct RunStores {
    explicit RunStores(const QString& workDir) : extraSettings(workDir) {}

    CmdHistory history;
    MacroStore macroStore;
    MainSettings mainSettings;
    ExtraSettings extraSettings;
};
