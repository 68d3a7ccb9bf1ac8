#pragma once

#include "StoreOutcome.h"

#include <QString>
#include <QStringList>

// What became of the stored files at one close, and what the close does next. The saves
// are all tried, in their order, before the user hears of any of them; then one box says
// what was not saved and why.
class ShutdownReport {
public:
    // The next step of a close.
    enum class Step {
        Close,                // everything was written (or had nothing to write)
        TellAndClose,         // the report is shown, then the program ends
        AskQuitWithoutSaving, // a write failed: the user may fix it and close again
    };

    void add(const QString& path, const StoreSave& save);

    bool writeFailed() const { return !m_failed.isEmpty(); }
    // Empty when there is nothing to tell.
    QString text() const;

    // A failed write holds the window open at the first close, so that the user can free
    // the disk or the directory and close again; the close after that ends the program
    // whatever happens, and so does a close that no one can answer (a signal).
    Step step(int failedClosesBefore, bool unattended) const;

    static QString quitQuestion() { return QStringLiteral("Quit without saving?"); }
    static QString quitAnswer() { return QStringLiteral("Quit without saving"); }
    static QString stayAnswer() { return QStringLiteral("Stay open"); }

private:
    QStringList m_failed;
    QStringList m_withheld;
};
