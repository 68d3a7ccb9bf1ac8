#include "core/NetworkPortMemory.h"

#include "core/ExtraSettings.h"
#include "core/NetworkAddress.h"

QString NetworkPortMemory::restored(const ExtraSettings& extra) {
    const QString address = extra.value(QString::fromLatin1(Key)).toString();
    return isNetworkAddress(address) ? address : QString();
}

bool NetworkPortMemory::store(ExtraSettings& extra, const QString& shownPort) {
    const QString key = QString::fromLatin1(Key);
    // A local port name stores an empty text, which replaces any address kept before.
    const QString address = isNetworkAddress(shownPort) ? shownPort.trimmed() : QString();
    if (extra.value(key).toString() == address)
        return true; // a start that changed nothing leaves the file alone
    return extra.setValue(key, address);
}
