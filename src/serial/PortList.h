#pragma once

#include "PortIdentity.h"

#include <QList>
#include <QStringList>

// The serial devices the system lists, by name, in a stable order.
namespace PortList {

// The ports with what the system knows of each, in natural order of their names
// (ttyUSB10 after ttyUSB9); empty when the system lists none.
QList<PortIdentity> systemPortIdentities();

// Names such as ttyUSB0 or ttyS0, sorted; empty when the system lists none.
QStringList systemPorts();

// ttyS0 … ttyS255: offered when the system lists nothing, so that a port can
// still be chosen by hand.
QStringList fallbackPorts();

} // namespace PortList
