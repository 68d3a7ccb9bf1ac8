#pragma once

#include "StoreOutcome.h"

#include <QString>

// Whether a store may write over its file. A store that could not read its file holds its
// defaults, not the user's data: writing them would destroy a file that may be good behind
// a passing fault. A run that shares its working directory with another one holds every
// store from the start.
class WriteHold {
public:
    // From now on nothing is written; the first reason is the one told at a save.
    void hold(const QString& reason) {
        if (m_reason.isEmpty())
            m_reason = reason;
    }
    // The same where the user chose it and knows already: saves say nothing.
    void holdKnown(const QString& reason) {
        hold(reason);
        m_known = true;
    }
    bool held() const { return !m_reason.isEmpty(); }
    const QString& reason() const { return m_reason; }
    // The reasons the stores give.
    static QString unreadable(const QString& error) {
        return QStringLiteral("it could not be read at start-up (%1)").arg(error);
    }
    static QString noBackup(const QString& error) {
        return QStringLiteral("a copy of the damaged file could not be kept (%1)").arg(error);
    }

    // The answer of a save that did not write.
    StoreSave withheld() const { return {false, {}, m_known ? QString() : m_reason}; }

private:
    QString m_reason;
    bool m_known = false;
};
