/*
 * Sets or clears bold and underline together on a button's font.
 */
#include "ui/OpenMark.h"

#include <QWidget>

void setOpenMark(QWidget* button, bool open) {
    QFont f = button->font();
    f.setBold(open);
    f.setUnderline(open);
    button->setFont(f);
}
