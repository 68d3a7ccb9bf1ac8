/*
 * Input backgrounds are set through the Base and Button roles, and label backgrounds through
 * Window with auto-fill. The reset functions reapply the colour that the application palette gives
 * that widget.
 */
#include "ui/Colours.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace Colours {

void setInputBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    // The line edit of an editable combo box paints with a palette of its own, so it gets the same
    // copy.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        combo->lineEdit()->setPalette(p);
}

void resetInputBackground(QWidget* w) {
    setInputBackground(w, QApplication::palette(w).color(QPalette::Base));
}

QColor inputBackground(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

void setLabelBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    // Without auto-fill, a label paints no Window background and the colour would not show.
    w->setAutoFillBackground(true);
}

void resetLabelBackground(QWidget* w) {
    setLabelBackground(w, QApplication::palette(w).color(QPalette::Window));
}

} // namespace Colours
