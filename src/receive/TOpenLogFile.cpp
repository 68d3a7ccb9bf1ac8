#include "receive/TOpenLogFile.h"

TOpenLogFile::TOpenLogFile(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOpenLogFile"));
    setWindowTitle(QStringLiteral("Open LOG file?"));
    resize(320, 110);
}
