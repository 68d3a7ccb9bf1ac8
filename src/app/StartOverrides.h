#pragma once

#include "app/StartOptions.h"
#include "core/MainSettings.h"

#include <QString>

#include <cstdint>
#include <optional>

class MacroStore;

// Command-line values hold for the run they were given for: a shortcut that opens one
// device must not rewrite what a plain start opens. At close, every value that the user
// left as the option set it is stored as it was before the run.
class StartOverrides {
public:
    // Before the options are applied, with the stores as loaded.
    void remember(const StartOptions& options, const MainSettings& stored, int currentList,
                  bool listWasHex);
    // The user picked a data mode himself: from then on it is his to keep.
    void dataModeChosenByUser() { m_hexList.reset(); }

    struct Shown {
        QString portText;
        QString baudText;
        std::int32_t timeRx = 0;
    };
    // The port box still shows what --port put there: that port is not the user's to keep.
    bool portFromOption(const QString& shownPort) const {
        return m_options.port && shownPort == *m_options.port;
    }
    // At close, over the settings gathered from the window and the macro store.
    void restoreUnchanged(const Shown& shown, MainSettings& gathered, MacroStore& macros) const;

private:
    StartOptions m_options;
    MainSettings m_stored;
    std::optional<int> m_hexList; // the list that --hex switched, which was in ASCII mode
};
