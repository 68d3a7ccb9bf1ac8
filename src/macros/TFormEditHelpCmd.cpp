/*
 * Creates the macro editor dialog with its object name, title and size.
 */
#include "macros/TFormEditHelpCmd.h"

TFormEditHelpCmd::TFormEditHelpCmd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormEditHelpCmd"));
    setWindowTitle(QStringLiteral("Macros Editer"));
    resize(398, 409);
}
