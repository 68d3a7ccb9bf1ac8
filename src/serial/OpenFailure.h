#pragma once

#include "LinkError.h"

#include <QSerialPort>
#include <QString>

#include <optional>

#include <sys/types.h>

// Why a port did not open, in words a user can act on: the path first, then the reason
// (no such device, in use and by which process, no permission and the group that gives
// it, not a serial device), else the system's own text; and the kind of that reason.
LinkError describeOpenFailure(const QString& path, QSerialPort::SerialPortError error,
                              const QString& systemText);

// The lock file of the port and the process it names, when one does. Qt's lock files are
// "LCK..name" in the first of the usual lock directories.
struct PortLock {
    QString file;
    qint64 pid = 0;
};
std::optional<PortLock> portLock(const QString& path);

// What decides whether a user may be given a device, and how.
struct DeviceAccess {
    mode_t mode = 0;
    QString owner;
    QString group; // empty when the group has no name
    gid_t gid = 0;
    bool listedInGroup = false;   // the group file lists this user
    bool sessionHasGroup = false; // this login has the group already
};
// The permission-denied text: the group to join where one gives access, a new login where
// the user joined it already, the owner where only the owner may use it.
QString permissionAdvice(const QString& path, const DeviceAccess& access);
