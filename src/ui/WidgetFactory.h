#pragma once

#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

// A control of a window laid out by its layouts: its name, and what a screen reader says.
template <class W> W* named(W* widget, const char* name, const QString& accessible) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessible);
    return widget;
}

// Controls are placed at their design rectangles; the resize rules move them later.
template <class W>
W* place(QWidget* parent, const char* name, const QRect& rect, const QString& hint = QString()) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(rect);
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

// For the windows that open in the middle of the screen.
inline void centreOnScreen(QWidget* window) {
    if (const QScreen* s = window->screen())
        window->move(s->availableGeometry().center() - window->rect().center());
}

template <class W>
W* placeText(QWidget* parent, const char* name, const QString& text, const QRect& rect,
             const QString& hint = QString()) {
    W* w = place<W>(parent, name, rect, hint);
    w->setText(text);
    return w;
}
