/*
 * Applies a LogFontLook's size and style flags to a font, and sets one widget's text colour or
 * point size by copying, changing and reassigning its palette or font.
 */
#include "ui/Look.h"

#include <QWidget>

QFont LogFontLook::appliedTo(QFont font) const {
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

void Look::setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

void Look::setFontSize(QWidget* w, int points) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}
