/*
 * Keeps the 100 macro lists in memory and moves them to and from one file of fixed-size records,
 * stored back to back in list order. load() reads the file, possibly through a read that
 * readAhead() started, and checks each record by size and marker. On a fault it resets every list,
 * keeps a backup and rewrites the file. save() writes the whole image through writeFileAtomically.
 * The write hold outlives each load and, while set, stops every save.
 */
#include "MacroStore.h"

#include "FixedRecord.h"

#include <utility>

MacroStore::MacroStore() : m_lists(kLists) {}

MacroList& MacroStore::list(int n) {
    Q_ASSERT(n >= 1 && n <= kLists);
    return m_lists[size_t(n - 1)];
}

const MacroList& MacroStore::list(int n) const {
    Q_ASSERT(n >= 1 && n <= kLists);
    return m_lists[size_t(n - 1)];
}

QByteArray MacroStore::toBytes() const {
    QByteArray image;
    image.reserve(kFileSize);
    for (const MacroList& l : m_lists)
        image.append(l.raw());
    return image;
}

void MacroStore::resetToDefaults() {
    for (int n = 1; n <= kLists; ++n)
        list(n).resetToDefaults(n);
}

QStringList MacroStore::listNames() const {
    QStringList names;
    for (const MacroList& l : m_lists)
        names << l.ListName();
    return names;
}

MacroListTexts MacroStore::ReadListCmd(int n) {
    MacroList& l = list(n);
    // An empty list name is replaced in the store itself, not only in the returned texts, so list
    // 7 is named "[7]" from then on.
    if (l.bytes(MacroList::ListNameField()).isEmpty())
        l.setBytes(MacroList::ListNameField(), "[" + QByteArray::number(n) + "]");
    return {l.ListName(), l.Tail(), l.isHex(), l.CmdNameList(), l.CmdDataList()};
}

void MacroStore::WriteListCmd(int n, const MacroPanelEdits& edits) {
    Q_ASSERT(edits.texts.size() == MacroList::kMacros);
    MacroList& l = list(n);
    l.setListName(edits.listName);
    l.setTail(edits.tail);
    for (int k = 1; k <= MacroList::kMacros; ++k) {
        // The view decides which of the 48 texts the edit lines carry; a missing entry writes an
        // empty text.
        if (edits.view == MacroView::Names)
            l.setCmdName(k, edits.texts.value(k - 1));
        else
            l.setCmdData(k, edits.texts.value(k - 1));
    }
}

void MacroStore::readAhead(const QString& path) {
    m_readAheadPath = path;
    m_readAhead = std::make_shared<std::future<FixedRecord::RecordsRead>>(
        std::async(std::launch::async,
                   [path] { return FixedRecord::readRecords(path, MacroList::kSize, kLists); }));
}

FixedRecord::RecordsRead MacroStore::read(const QString& path) {
    // The pending read is taken in every case, so it is used at most once. One started for another
    // path is dropped, and the file is read here.
    const auto ahead = std::exchange(m_readAhead, nullptr);
    if (ahead && m_readAheadPath == path)
        return ahead->get();
    // Records past the hundredth are never read, so a longer file loads its first 100.
    return FixedRecord::readRecords(path, MacroList::kSize, kLists);
}

StoreLoad MacroStore::load(const QString& path) {
    const FixedRecord::RecordsRead file = read(path);
    // The hold is copied before the assignment below, which resets every member, and is put back
    // at once.
    const WriteHold hold = m_hold;
    *this = MacroStore();
    m_hold = hold;
    if (file.exists && !file.error.isEmpty()) {
        // Rewriting here, or at any later save, could destroy lists that are only
        // unreadable for the moment.
        resetToDefaults();
        m_hold.hold(WriteHold::unreadable(file.error));
        return {StoreLoad::Outcome::Unreadable, {}, file.error};
    }

    bool valid = file.exists;
    for (int n = 1; valid && n <= kLists; ++n) {
        // value() yields an empty array for a record the file lacks, so a file with fewer than 100
        // records fails the size check.
        const QByteArray& record = file.records.value(n - 1);
        if (record.size() < MacroList::kSize) {
            valid = false;
            break;
        }
        MacroList& l = list(n);
        l = MacroList(record);
        // An empty tail is filled in before the marker check and does not count as a fault.
        if (l.bytes(MacroList::TailField()).isEmpty())
            l.setBytes(MacroList::TailField(), "$0D");
        valid = l.hasValidMarker();
    }
    if (valid)
        return {};

    resetToDefaults();
    StoreLoad result{StoreLoad::Outcome::Reset, QString::fromLatin1(kCmdConfigResetMessage), {}};
    // One bad byte resets all 100 lists: the old file is kept first, so the good ones can
    // still be had from it. Without that copy the file is not replaced.
    if (!file.records.isEmpty() && !m_hold.held()) {
        const FixedRecord::Backup backup = FixedRecord::keepBackup(path, file.joined());
        if (!backup.error.isEmpty()) {
            m_hold.hold(WriteHold::noBackup(backup.error));
            result.error = backup.error;
            return result;
        }
        result.message += backup.note;
    }
    result.error = save(path).error;
    return result;
}

StoreSave MacroStore::save(const QString& path) const {
    if (m_hold.held())
        return m_hold.withheld();
    const QString error = FixedRecord::writeFileAtomically(path, toBytes());
    return {error.isEmpty(), error, {}};
}
