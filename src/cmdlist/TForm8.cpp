/*
 * Creates a bare command edit dialog with its object name, title and design size.
 */
#include "cmdlist/TForm8.h"

TForm8::TForm8(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Command Edit"));
    resize(748, 131);
}
