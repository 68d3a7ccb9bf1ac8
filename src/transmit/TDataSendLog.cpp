/*
 * Creates an empty dialog titled as the sent-commands list, sized 599 by 373.
 */
#include "transmit/TDataSendLog.h"

TDataSendLog::TDataSendLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDataSendLog"));
    setWindowTitle(QStringLiteral("List of sent commands "));
    resize(599, 373);
}
