/*
 * Chooses between a network link and a local serial link from the port box text alone, with
 * isNetworkAddress as the only test.
 */
#include "DeviceLink.h"

#include "core/NetworkAddress.h"
#include "NetworkLink.h"
#include "SerialLink.h"

std::unique_ptr<DeviceLink> makeDeviceLink(const QString& portText) {
    if (isNetworkAddress(portText))
        return std::make_unique<NetworkLink>();
    return std::make_unique<SerialLink>();
}

bool sameLinkKind(const QString& portText, const QString& otherPortText) {
    // Two network addresses, or two local texts, are the same kind; one of each is not.
    return isNetworkAddress(portText) == isNetworkAddress(otherPortText);
}
