#include "CmdListStore.h"

#include "FixedRecord.h"

#include <algorithm>

StoreLoad CmdListStore::load(const QString& path) {
    StoreLoad result;
    m_lists = {};
    m_image = CmdListFile();
    int toShow = 1;

    const FixedRecord::ReadResult read = FixedRecord::readFile(path, CmdListFile::Size);
    // A short file cannot hold the record; it is treated like a damaged one.
    bool invalid = !read.exists || !read.error.isEmpty() || read.data.size() < CmdListFile::Size;
    if (!invalid) {
        m_image = CmdListFile(read.data);
        for (int l = 1; l <= ListCount && !invalid; ++l) {
            list(l) = m_image.list(l);
            if (list(l).Marker() != CmdList::ListMarker)
                invalid = true;
            else if (list(l).IsCurrent())
                toShow = l;
        }
    }
    if (invalid) {
        resetToDefaults();
        // A file that exists but cannot be read may be good behind a passing fault: it is
        // not overwritten, now or at a later save; the defaults live in memory only and
        // only the error is shown.
        if (!read.error.isEmpty()) {
            m_hold.hold(WriteHold::unreadable(read.error));
            result = {StoreLoad::Outcome::Unreadable, {}, read.error};
        } else {
            result = {StoreLoad::Outcome::Reset, QString::fromLatin1(ResetMessage), {}};
            result.error = resetFile(path, read.data, result.message);
        }
    }
    m_shown = toShow;

    const CmdListConfig& cfg = m_image.config();
    // A damaged range would let sending reach lists that do not exist.
    m_first = std::clamp<int>(cfg.FirstList(), 1, ListCount);
    m_last = std::clamp<int>(cfg.LastList(), m_first, ListCount);
    m_settings.ManualChecked = cfg.ManualChecked() || !cfg.AutoChecked();
    m_settings.AutoChecked = !m_settings.ManualChecked;
    m_settings.CyclicChecked = cfg.CyclicChecked();
    m_settings.AllListsChecked = cfg.AllListsChecked();
    return result;
}

QString CmdListStore::resetFile(const QString& path, const QByteArray& old, QString& message) {
    if (m_hold.held())
        return {};
    // One bad byte resets all 100 lists: the old file is kept first, so the good ones can
    // still be had from it. Without that copy the file is not replaced.
    if (!old.isEmpty()) {
        const FixedRecord::Backup backup = FixedRecord::keepBackup(path, old);
        if (!backup.error.isEmpty()) {
            m_hold.hold(WriteHold::noBackup(backup.error));
            return backup.error;
        }
        message += backup.note;
    }
    return FixedRecord::writeFileAtomically(path, m_image.bytes());
}

void CmdListStore::resetToDefaults() {
    // Fields are written over what was there, so padding and the remains of strings keep
    // their bytes, and lists read before the faulty one are reset too.
    for (int l = 1; l <= ListCount; ++l) {
        list(l).setDefaults(l);
        m_image.list(l) = list(l);
    }
    m_image.config().setDefaults();
}

StoreSave CmdListStore::save(const QString& path) {
    StoreSave result;
    if (!m_changed)
        return result;
    const CmdListSettings& controls = m_settings;
    const CmdListConfig& cfg = m_image.config();
    bool differs = false;
    for (int l = 1; l <= ListCount && !differs; ++l)
        differs = !list(l).sameFields(m_image.list(l));
    differs = differs || controls.ManualChecked != cfg.ManualChecked() ||
              controls.AutoChecked != cfg.AutoChecked() ||
              controls.CyclicChecked != cfg.CyclicChecked() ||
              controls.AllListsChecked != cfg.AllListsChecked() || m_first != cfg.FirstList() ||
              m_last != cfg.LastList();
    if (!differs)
        return result;

    CmdListFile next = m_image;
    for (int l = 1; l <= ListCount; ++l)
        next.list(l) = list(l);
    CmdListConfig& nextCfg = next.config();
    nextCfg.setManualChecked(controls.ManualChecked);
    nextCfg.setAutoChecked(controls.AutoChecked);
    nextCfg.setCyclicChecked(controls.CyclicChecked);
    nextCfg.setAllListsChecked(controls.AllListsChecked);
    nextCfg.setFirstList(m_first);
    nextCfg.setLastList(m_last);
    if (m_hold.held())
        return m_hold.withheld();
    result.error = FixedRecord::writeFileAtomically(path, next.bytes());
    if (result.error.isEmpty()) {
        m_image = std::move(next);
        result.written = true;
    }
    return result;
}

void CmdListStore::setShownList(int shown) {
    if (shown < 1 || shown > ListCount)
        shown = 1;
    m_shown = shown;
    bool moved = false;
    for (int l = 1; l <= ListCount; ++l) {
        if (l != shown && list(l).IsCurrent()) {
            list(l).setIsCurrent(false);
            moved = true;
        }
    }
    list(shown).setIsCurrent(true);
    if (moved)
        m_changed = true;
}

int CmdListStore::setFirstList(int value) {
    m_first = std::max(std::min({value, ListCount, m_last}), 1);
    m_changed = true;
    return m_first;
}

int CmdListStore::setLastList(int value) {
    m_last = std::min(std::max({value, 1, m_first}), ListCount);
    m_changed = true;
    return m_last;
}
