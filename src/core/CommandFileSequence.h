#pragma once

#include <QtGlobal>

#include <optional>

// Which command-file line goes out next. The window owns the lines, the modes,
// the timer and the port; it asks here what a step does and carries it out.
class CommandFileSequence {
public:
    struct Step {
        std::optional<qsizetype> send; // index of the line to send now
        bool allSent = false;          // show "All commands sent"
        bool stopTimer = false;        // disable TimerPeriod
    };

    // A file was loaded: sending starts again from its first line.
    void load(qsizetype lineCount);

    quint32 cmdIndex() const { return m_cmdIndex; }
    bool allSentPending() const { return m_allSentPending; }

    // "Cmd from file" (and send on connect) in the Manual and After answering
    // modes: the next line, or, past the last one, the message and back to line 1.
    Step next();
    // Every tick of TimerPeriod, whether or not it sends.
    void timerTicked() { m_allSentPending = true; }
    // A periodic send that is due. Past the last line a cyclic run returns to
    // line 1 without sending in this period; otherwise the run ends.
    Step periodic(bool cyclic);
    // An answer was logged with nothing more waiting. A cyclic run goes from the
    // last line straight on to line 1.
    Step afterAnswer(bool cyclic);

private:
    qsizetype m_lineCount = 0;
    quint32 m_cmdIndex = 0;
    bool m_allSentPending = false;
};
