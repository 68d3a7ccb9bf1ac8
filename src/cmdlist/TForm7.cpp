/*
 * Creates a bare command list dialog with its object name, title and design size.
 */
#include "cmdlist/TForm7.h"

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("Command List"));
    resize(729, 752);
}
