#pragma once

#include <QSerialPort>
#include <QString>

// Why a port did not open, in words a user can act on: the path first, then the reason
// (no such device, in use and by which process, no permission and the group that gives
// it, not a serial device), else the system's own text.
QString describeOpenFailure(const QString& path, QSerialPort::SerialPortError error,
                            const QString& systemText);

// The process that holds the port's lock file, 0 when none names one. Qt's lock files
// are "LCK..name" in the first of the usual lock directories.
qint64 lockHolder(const QString& path);
