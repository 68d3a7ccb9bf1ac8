#pragma once

#include "GuiTestKit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QTest>

#include <algorithm>

// The port list as a user opens it and as accessibility tools read it.

// Opens the port list as a user does, with a click on the box's arrow.
inline QAbstractItemView* openList(QComboBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    return waitUntil([box] { return box->view()->isVisible(); }) ? box->view() : nullptr;
}

inline void closeList(QComboBox* box) {
    box->hidePopup();
    QVERIFY(waitUntil([box] { return !box->view()->isVisible(); }));
}

struct Item {
    QString name;
    QString description;
};

// The items as accessibility tools read them from the open list.
inline QList<Item> accessibleItems(QAbstractItemView* view) {
    QList<Item> items;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    if (!list)
        return items;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (child && child->role() != QAccessible::ColumnHeader)
            items << Item{child->text(QAccessible::Name), child->text(QAccessible::Description)};
    }
    // Without an accessibility backend (offscreen) the view sends no updates, so the cached
    // items would outlive a new list; a screen reader is told of the change instead.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(list));
    return items;
}

inline QString descriptionOf(const QList<Item>& items, const QString& name) {
    for (const Item& item : items)
        if (item.name == name)
            return item.description;
    return QStringLiteral("<no item %1>").arg(name);
}

inline int countOf(const QList<Item>& items, const QString& name) {
    return int(
        std::count_if(items.begin(), items.end(), [&](const Item& i) { return i.name == name; }));
}
