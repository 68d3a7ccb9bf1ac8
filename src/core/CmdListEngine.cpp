#include "CmdListEngine.h"

#include "CmdListInput.h"

namespace {

constexpr int kRows = CmdList::RowCount;

} // namespace

CmdListEngine::CmdListEngine(CmdListStore& store, const CmdRowLines& lines)
    : m_store(store), m_lines(lines) {}

CmdListStep CmdListEngine::applyLoaded(const CmdListSettings& settings) {
    CmdListStep step;
    if (settings.AutoChecked && !settings.ManualChecked)
        step = RBModeAutoClick();
    m_cyclic = settings.CyclicChecked;
    m_allLists = settings.AllListsChecked;
    return step;
}

bool CmdListEngine::enabled(int row) const {
    return row >= 1 && row <= kRows && m_store.shown().entry(row).Enabled();
}

QString CmdListEngine::pauseText(const CmdListStep& step, int row) const {
    if (step.showList)
        return QString::number(m_store.shown().entry(row).PauseMs());
    return m_lines.pauseText(row);
}

void CmdListEngine::sendRow(CmdListStep& step, int row) {
    step.restoreRow = m_lastSentRow;
    // When this step moved to another list, the window's lines still show the old one;
    // they will show the stored texts of the new list, so those are what goes out.
    const CmdEntry& stored = m_store.shown().entry(row);
    const bool moved = step.showList;
    step.send =
        CmdListSend{m_store.ShownList(), row, moved ? stored.CmdText() : m_lines.command(row),
                    moved ? stored.Tail() : m_lines.tail(row), m_store.shown().isHex()};
    // Every send counts, an empty command too, though nothing goes out for it.
    ++m_sentCount;
    m_lastSentRow = row;
}

void CmdListEngine::moveTo(CmdListStep& step, int list) {
    m_store.setShownList(list);
    step.showList = true;
}

CmdListEngine::End CmdListEngine::endOfList(CmdListStep& step, const char* oneList,
                                            const char* allLists) {
    if (!m_allLists) {
        if (m_cyclic)
            return End::Continue;
        step.message = QString::fromLatin1(oneList);
        return End::Stop;
    }
    const int next = m_store.ShownList() + 1;
    if (next <= m_store.LastList()) {
        moveTo(step, next);
        return End::Continue;
    }
    if (m_cyclic) {
        moveTo(step, m_store.FirstList());
        return End::Continue;
    }
    // The list just finished normally is the last one and stays shown; should the range
    // have been narrowed meanwhile, the window follows the list the state names.
    if (m_store.ShownList() != m_store.LastList())
        moveTo(step, m_store.LastList());
    step.message = QString::fromLatin1(allLists);
    return End::Stop;
}

CmdListStep CmdListEngine::ButtonCmdClick(int row, bool portIsOpen) {
    CmdListStep step;
    if (!portIsOpen) {
        step.portError = true;
        return step;
    }
    if (row < 1 || row > kRows)
        return step;
    sendRow(step, row);
    m_manualPos = row + 1 > kRows ? 1 : row + 1;
    m_navigation = !m_auto;
    return step;
}

CmdListStep CmdListEngine::Button33Click(bool portIsOpen) {
    CmdListStep step;
    if (!portIsOpen) {
        step.portError = true;
        return step;
    }
    const int shown = m_store.ShownList();
    if (m_allLists && (shown < m_store.FirstList() || shown > m_store.LastList()))
        moveTo(step, m_store.FirstList());
    if (!m_auto) {
        sendNext(step);
        return step;
    }
    m_running = !m_running;
    m_navigation = !m_running;
    return step;
}

void CmdListEngine::sendNext(CmdListStep& step) {
    while (m_manualPos <= kRows && !enabled(m_manualPos))
        ++m_manualPos;
    if (m_manualPos > kRows) {
        step.restoreRow = m_lastSentRow;
        m_manualPos = 1;
        if (endOfList(step, ManualListSent, ManualAllSent) == End::Stop)
            return;
    }
    // After a wrap onto a disabled row 1 this press sends nothing; the next one finds the
    // first enabled row.
    if (enabled(m_manualPos)) {
        sendRow(step, m_manualPos);
        ++m_manualPos;
    }
}

CmdListStep CmdListEngine::TimerSendTimer(qint64 now) {
    CmdListStep step;
    if (!m_running)
        return step;
    while (m_autoPos <= kRows && !enabled(m_autoPos))
        ++m_autoPos;
    // The end of a list waits for the pause of its last sent row.
    if (m_autoPos > kRows && now > m_dueTime) {
        m_timeoutVisible = false;
        step.restoreRow = m_lastSentRow;
        m_autoPos = 1;
        if (endOfList(step, AutoListSent, AutoAllSent) == End::Stop) {
            m_running = false;
            return step;
        }
    }
    if (now > m_dueTime && enabled(m_autoPos)) {
        const int row = m_autoPos;
        m_timeoutVisible = true;
        m_timeoutRow = row;
        step.timeoutText = QString();
        sendRow(step, row);
        const QString text = pauseText(step, row);
        const std::optional<int> typed = CmdListInput::wholeNumber(text);
        // The line holds no number (pasted text, say): the stored pause stands in.
        if (!typed)
            step.error = CmdListInput::notAWholeNumber(text);
        const int pause = typed ? *typed : m_store.shown().entry(row).PauseMs();
        m_dueTime = now + pause;
        m_pendingPause = pause;
        ++m_autoPos;
    } else {
        step.timeoutText = QString::number(m_dueTime - now);
    }
    return step;
}

void CmdListEngine::transmitted(qint64 now) {
    if (m_pendingPause) {
        m_dueTime = now + *m_pendingPause;
        m_pendingPause.reset();
    }
}

std::optional<qint64> CmdListEngine::nextDeadline() const {
    if (!m_running)
        return std::nullopt;
    return m_dueTime + 1;
}

bool CmdListEngine::chooseFirstList(CmdListStep& step) {
    if (!m_allLists)
        return false;
    const bool moved = m_store.ShownList() != m_store.FirstList();
    moveTo(step, m_store.FirstList());
    return moved;
}

CmdListStep CmdListEngine::RBModeAutoClick() {
    CmdListStep step;
    step.highlightList = chooseFirstList(step);
    step.showList = true;
    m_auto = true;
    if (m_running)
        m_navigation = false;
    m_timeoutVisible = false;
    m_store.setStoreChanged();
    m_manualPos = 1;
    // The first automatic send goes out on the first tick.
    m_dueTime = 0;
    m_pendingPause.reset();
    return step;
}

CmdListStep CmdListEngine::RBModeManualClick() {
    CmdListStep step;
    step.highlightList = chooseFirstList(step);
    step.showList = true;
    m_auto = false;
    m_running = false;
    m_navigation = true;
    m_timeoutVisible = false;
    m_store.setStoreChanged();
    return step;
}

void CmdListEngine::isRoundClick(bool checked) {
    m_cyclic = checked;
    m_store.setStoreChanged();
}

void CmdListEngine::isAllListClick(bool checked) {
    m_allLists = checked;
    m_store.setStoreChanged();
}

CmdListStep CmdListEngine::TimeoutEnter(const QString& text, qint64 now) {
    CmdListStep step;
    if (text.isEmpty()) {
        step.timeoutText = QString::number(m_dueTime - now);
        return step;
    }
    const std::optional<int> remaining = CmdListInput::wholeNumber(text);
    if (!remaining) {
        step.error = CmdListInput::notAWholeNumber(text);
        return step;
    }
    m_dueTime = now + *remaining;
    m_pendingPause.reset();
    return step;
}

bool CmdListEngine::TimeoutAcceptsKey(qsizetype currentLength, QChar key) {
    return CmdListInput::acceptsDigitKey(currentLength, key, 5) || key == u'.';
}

QString CmdListEngine::TimerCntTimer(qint64 now) {
    const qint64 interval = now - m_prevTime;
    // No time passed (two ticks within one millisecond): no rate can be told.
    const double rate =
        interval > 0 ? double(m_sentCount - m_prevCount) * 1000.0 / double(interval) : 0.0;
    m_prevTime = now;
    m_prevCount = m_sentCount;
    return QStringLiteral("SendPacket: %1, FreqPacket: %2").arg(m_sentCount).arg(rate, 0, 'f', 3);
}

void CmdListEngine::BTResetStatClick() {
    m_sentCount = 0;
    m_prevCount = 0;
}
