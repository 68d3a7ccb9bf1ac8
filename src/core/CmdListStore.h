#pragma once

#include "CmdRecords.h"

#include <QString>

#include <array>
#include <utility>

// The states of the four setting controls: RBModeManual, RBModeAuto, isRound, isAllList.
struct CmdListSettings {
    bool ManualChecked = true;
    bool AutoChecked = false;
    bool CyclicChecked = false;
    bool AllListsChecked = false;
};

struct CmdListLoadResult {
    // The file was missing or damaged and has been reset: the window shows ResetMessage.
    bool reset = false;
    // A file-system error in the system's words, to be reported after the message.
    QString error;
    // What the setting controls start with; exactly one of Manual and Auto is set.
    CmdListSettings settings;
};

struct CmdListSaveResult {
    bool written = false;
    QString error; // the system's text; the store and the file stay as they were
};

// The 100 command lists of the command list window, their file and the shown list.
class CmdListStore {
public:
    static constexpr int ListCount = TCmdListFile::ListCount;
    static constexpr const char* ResetMessage =
        "Additional configuration file problem. It will be overwritten.";

    explicit CmdListStore(QString path) : m_path(std::move(path)) {}

    // Reads the file once; a missing file or a list with a wrong marker resets every list
    // and the settings to the defaults and rewrites the file at once.
    CmdListLoadResult load();
    // Writes the file only when StoreChanged is set and the lists or the given control
    // states differ from what the file holds.
    CmdListSaveResult SaveCfg(const CmdListSettings& controls);

    // list 1..100
    TCmdList& list(int list) { return m_lists.at(std::size_t(list - 1)); }
    const TCmdList& list(int list) const { return m_lists.at(std::size_t(list - 1)); }
    TCmdList& shown() { return list(m_shown); }
    const TCmdList& shown() const { return list(m_shown); }
    // The file's content as last read or written.
    const TCmdListFile& CmdListImage() const { return m_image; }

    int ShownList() const { return m_shown; }
    // Shows list L (out of 1..100: list 1) and moves IsCurrent to it; that is a change of
    // the store only when another list held the flag.
    void setShownList(int list);

    int FirstList() const { return m_first; }
    int LastList() const { return m_last; }
    // The range lines' rules: the value is kept within 1..100 and on its side of the other
    // end. Both return the value taken and mark the store changed.
    int setFirstList(int list);
    int setLastList(int list);

    bool StoreChanged() const { return m_changed; }
    void setStoreChanged() { m_changed = true; }

private:
    void resetToDefaults();

    QString m_path;
    std::array<TCmdList, ListCount> m_lists;
    TCmdListFile m_image;
    int m_shown = 1;
    int m_first = 1;
    int m_last = ListCount;
    bool m_changed = false;
};
