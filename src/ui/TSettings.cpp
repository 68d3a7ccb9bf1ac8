/*
 * Creates the Settings dialog with its object name, title and starting size.
 */
#include "ui/TSettings.h"

TSettings::TSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    resize(654, 115);
}
