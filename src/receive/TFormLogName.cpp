#include "receive/TFormLogName.h"

TFormLogName::TFormLogName(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormLogName"));
    setWindowTitle(QStringLiteral("Log file name"));
    resize(360, 120);
}
