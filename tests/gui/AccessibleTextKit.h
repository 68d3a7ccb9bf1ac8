#pragma once

#include "ui/LogViewAccessible.h"

#include <QAccessible>
#include <QList>
#include <QString>
#include <QWidget>

// What a screen reader hears of the log views: the text inserted, as their notices tell it,
// and the text interface of a view.
struct Inserted {
    QObject* view;
    int position;
    QString text;
};
inline QList<Inserted> g_inserted;

inline void recordInsert(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextInserted) {
        auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
        g_inserted.append({insert->object(), insert->changePosition(), insert->textInserted()});
    }
}

// Records the views' notices, in place of the platform's bridge, for the life of the scope.
struct InsertRecorder {
    InsertRecorder() {
        g_inserted.clear();
        setLogViewNoticeSink(recordInsert);
    }
    ~InsertRecorder() { setLogViewNoticeSink(nullptr); }
};

inline QAccessibleTextInterface* textOf(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->textInterface() : nullptr;
}
