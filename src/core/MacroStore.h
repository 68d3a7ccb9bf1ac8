#pragma once

#include "FixedRecord.h"
#include "MacroList.h"
#include "StoreOutcome.h"
#include "WriteHold.h"

#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <vector>

// Which text the macro buttons and edit lines show.
enum class MacroView { Names, Commands };

// What the panel shows of one list.
struct MacroListTexts {
    QString listName;
    QString tail;
    bool hex = false;
    QStringList names;    // 48, macro k at index k - 1
    QStringList commands; // 48
};

// What the panel writes back: the list-name line, the tail line and the 48 edit lines,
// which hold the names or the commands by the view.
struct MacroPanelEdits {
    QString listName;
    QString tail;
    MacroView view = MacroView::Names;
    QStringList texts; // 48
};

// The 100 macro lists, numbered 1..100, kept in memory for the whole run. Memory is
// authoritative; the file is read once and rewritten whole.
class MacroStore {
public:
    static constexpr int kLists = 100;
    static constexpr qsizetype kFileSize = kLists * MacroList::kSize;

    MacroStore(); // every record zero, as before the file is read

    // Reads the file at path; a missing, short or wrongly marked one resets every list to
    // its defaults and is rewritten at once, a damaged one after a copy is kept beside it.
    // A file that cannot be read holds every later write back.
    StoreLoad load(const QString& path);
    // Starts reading the file at path on a thread of its own, for the next load() of the
    // same path: the start-up builds its windows while the megabytes of the lists come in.
    void readAhead(const QString& path);
    // Replaces the file at path with the 100 lists, unless writes are held.
    StoreSave save(const QString& path) const;
    // Nothing is written from now on, not even at load, and saves say nothing of it: the
    // user chose it. reason says why.
    void holdWrites(const QString& reason) { m_hold.holdKnown(reason); }

    MacroList& list(int n);
    const MacroList& list(int n) const;
    QByteArray toBytes() const; // the file image, lists 1..100 in order
    void resetToDefaults();

    QString GetCmdName(int n, int k) const { return list(n).CmdName(k); }
    QString GetCmdData(int n, int k) const { return list(n).CmdData(k); }
    void SetCmdName(int n, int k, const QString& text) { list(n).setCmdName(k, text); }
    void SetCmdData(int n, int k, const QString& text) { list(n).setCmdData(k, text); }
    void ClrListCmd(int n) { list(n).clearTexts(); }

    // The names of lists 1..100, for the list selector.
    QStringList listNames() const;
    // Showing a list names an unnamed one "[n]" and keeps that name in the store.
    MacroListTexts ReadListCmd(int n);
    void WriteListCmd(int n, const MacroPanelEdits& edits);

private:
    FixedRecord::RecordsRead read(const QString& path);

    std::vector<MacroList> m_lists;
    WriteHold m_hold;
    QString m_readAheadPath;
    std::shared_ptr<std::future<FixedRecord::RecordsRead>> m_readAhead;
};

inline constexpr char kCmdConfigFileName[] = "CmdConfig";
inline constexpr char kCmdConfigResetMessage[] =
    "The problem is with the configuration file, it will be overwritten";
