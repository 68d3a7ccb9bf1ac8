#pragma once

#include <QList>
#include <QString>

// Another process that has the port's device open. The exclusive open refuses programs
// that come after this one, not those that were there first: a terminal left running in
// another window, a logger, a modem manager probing the port. They then read from the
// same device, and what it sends is split between them.
struct DeviceHolder {
    qint64 pid = 0;
    QString name; // the command name the system keeps for the process (/proc/PID/comm)

    bool operator==(const DeviceHolder&) const = default;
};

// The other processes, by process id, that have the character device at path open; path
// may be a link to it (/dev/serial/by-id/...). This process is never among them. Empty
// when path is not a character device or nobody else holds it.
QList<DeviceHolder> deviceHolders(const QString& path);

// A warning that names each holder, for a user who is about to miss part of what the
// device sends; empty when there are no holders.
QString describeDeviceHolders(const QString& path, const QList<DeviceHolder>& holders);
