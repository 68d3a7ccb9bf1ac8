#pragma once

#include "CmdRecords.h"
#include "StoreOutcome.h"
#include "WriteHold.h"

#include <QString>

#include <array>

// The states of the four setting controls: RBModeManual, RBModeAuto, isRound, isAllList.
struct CmdListSettings {
    bool ManualChecked = true;
    bool AutoChecked = false;
    bool CyclicChecked = false;
    bool AllListsChecked = false;
};

// The 100 command lists of the command list window, their file and the shown list.
class CmdListStore {
public:
    static constexpr int ListCount = CmdListFile::ListCount;
    static constexpr const char* ResetMessage =
        "Additional configuration file problem. It will be overwritten.";

    // Reads the file once; a missing file or a list with a wrong marker resets every list
    // and the settings to the defaults and rewrites the file at once, a damaged one after a
    // copy is kept beside it. A file that cannot be read holds every later write back.
    StoreLoad load(const QString& path);
    // Writes the file only when StoreChanged is set and the lists or the settings differ
    // from what the file holds, and writes are not held.
    StoreSave save(const QString& path);
    // Nothing is written from now on, not even at load, and saves say nothing of it: the
    // user chose it. reason says why.
    void holdWrites(const QString& reason) { m_hold.holdKnown(reason); }

    // The states of the setting controls: as loaded (exactly one of Manual and Auto is
    // set), then as the window last gave them for a save.
    const CmdListSettings& settings() const { return m_settings; }
    void setSettings(const CmdListSettings& controls) { m_settings = controls; }

    // list 1..100
    CmdList& list(int list) { return m_lists.at(std::size_t(list - 1)); }
    const CmdList& list(int list) const { return m_lists.at(std::size_t(list - 1)); }
    CmdList& shown() { return list(m_shown); }
    const CmdList& shown() const { return list(m_shown); }
    // The file's content as last read or written.
    const CmdListFile& CmdListImage() const { return m_image; }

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
    // Rewrites a missing or damaged file with the defaults; the error, if any.
    QString resetFile(const QString& path, const QByteArray& old, QString& message);

    std::array<CmdList, ListCount> m_lists;
    CmdListFile m_image;
    CmdListSettings m_settings;
    int m_shown = 1;
    int m_first = 1;
    int m_last = ListCount;
    bool m_changed = false;
    WriteHold m_hold;
};
