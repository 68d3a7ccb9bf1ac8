#pragma once

#include "PortIdentity.h"

#include <QList>
#include <QStringList>

#include <functional>

// The serial devices the system lists, by name, in a stable order.
namespace PortList {

// The ports with what the system knows of each, in natural order of their names
// (ttyUSB10 after ttyUSB9); empty when the system lists none.
QList<PortIdentity> systemPortIdentities();

// The same list, the first time scanned on a thread of its own from the moment this is
// called, every later time scanned afresh. Walking the system's device tree takes tens of
// milliseconds, which the start-up spends building the windows meanwhile.
std::function<QList<PortIdentity>()> systemPortIdentitiesScannedAhead();

// Names such as ttyUSB0 or ttyS0, sorted; empty when the system lists none.
QStringList systemPorts();

// ttyS0 … ttyS255: offered when the system lists nothing, so that a port can
// still be chosen by hand.
QStringList fallbackPorts();

} // namespace PortList
