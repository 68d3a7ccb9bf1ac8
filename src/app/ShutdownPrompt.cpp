/*
 * Turns a shutdown report into the last step of a close: end quietly, tell the user (or standard
 * error when no one is there) and end, or ask whether to quit without saving.
 */
#include "app/ShutdownPrompt.h"

#include "core/ShutdownReport.h"
#include "ui/IModalHost.h"

#include <cstdio>

bool ShutdownPrompt::finish(const ShutdownReport& report) {
    const ShutdownReport::Step step = report.step(m_failedCloses, m_unattended);
    // Counted after the step is chosen, so the report sees only the earlier closes whose write
    // failed, not this one.
    if (report.writeFailed())
        ++m_failedCloses;
    switch (step) {
    case ShutdownReport::Step::Close:
        return true;
    case ShutdownReport::Step::TellAndClose:
        if (m_unattended)
            std::fprintf(stderr, "parvelo: %s\n", qPrintable(report.text()));
        else
            m_modal.showMessage(report.text());
        return true;
    case ShutdownReport::Step::AskQuitWithoutSaving:
        return m_modal.ask(report.text() + QStringLiteral("\n\n") + ShutdownReport::quitQuestion(),
                           ShutdownReport::quitAnswer(), ShutdownReport::stayAnswer());
    }
    return true;
}
