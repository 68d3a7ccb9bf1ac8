#include "CommandFileSequence.h"

void CommandFileSequence::load(qsizetype lineCount) {
    m_lineCount = lineCount;
    m_cmdIndex = 0;
}

CommandFileSequence::Step CommandFileSequence::next() {
    if (m_cmdIndex >= m_lineCount) {
        m_cmdIndex = 0;
        return {std::nullopt, true, false};
    }
    return {m_cmdIndex++, false, false};
}

CommandFileSequence::Step CommandFileSequence::periodic(bool cyclic) {
    if (m_cmdIndex < m_lineCount)
        return {m_cmdIndex++, false, false};
    m_cmdIndex = 0;
    if (cyclic)
        return {};
    m_allSentPending = false;
    return {std::nullopt, true, true};
}

CommandFileSequence::Step CommandFileSequence::afterAnswer(bool cyclic) {
    Step step;
    bool maySend = true;
    if (m_cmdIndex == m_lineCount) {
        if (!cyclic) {
            maySend = false;
            // Once the periodic timer has ticked, the end of the file passes silently
            // until a periodic run ends and clears the flag.
            step.allSent = !m_allSentPending;
        }
        m_cmdIndex = 0;
    }
    if (maySend && m_cmdIndex < m_lineCount)
        step.send = m_cmdIndex++;
    return step;
}
