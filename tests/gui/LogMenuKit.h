#pragma once

#include "GuiTestKit.h"
#include "ui/LogView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

// Right-clicks a log window and chooses the entry with the mouse in the menu that opens;
// false when the menu had no such entry.
inline bool chooseFromLogMenu(LogView* log, const QString& entry) {
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        QMenu* menu = nullptr;
        waitUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        });
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (a->text() == entry) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                chosen = true;
                return;
            }
        menu->close();
    });
    // The desktop reports a right click to the view's viewport, as to any scroll area's.
    QWidget* area = log->viewport();
    const QPoint pos = area->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, area->mapToGlobal(pos));
    QApplication::sendEvent(area, &event);
    return chosen;
}
