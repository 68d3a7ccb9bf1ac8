/*
 * Carries a network address between the port box and the extra settings file under one key.
 * restore fills the box only with a stored value that reads as a network address.
 */
#include "portbar/NetworkPortMemory.h"

#include "core/ExtraSettings.h"
#include "core/NetworkAddress.h"

#include <QComboBox>

void NetworkPortMemory::restore(const ExtraSettings& extra, QComboBox* port) {
    const QString address = extra.value(QString::fromLatin1(Key)).toString();
    if (isNetworkAddress(address))
        port->setEditText(address);
}

bool NetworkPortMemory::store(ExtraSettings& extra, const QString& shownPort) {
    const QString key = QString::fromLatin1(Key);
    // Any other shown text is stored as an empty value, which forgets the address.
    const QString address = isNetworkAddress(shownPort) ? shownPort.trimmed() : QString();
    if (extra.value(key).toString() == address)
        return true; // a start that changed nothing leaves the file alone
    return extra.setValue(key, address);
}
