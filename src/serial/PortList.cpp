#include "PortList.h"

#include <QCollator>
#include <QSerialPortInfo>

#include <algorithm>

namespace PortList {

QStringList systemPorts() {
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names << info.portName();
    // Natural order, so that ttyUSB10 follows ttyUSB9.
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    names.removeDuplicates();
    return names;
}

QStringList fallbackPorts() {
    QStringList names;
    names.reserve(256);
    for (int i = 0; i < 256; ++i)
        names << QStringLiteral("ttyS%1").arg(i);
    return names;
}

} // namespace PortList
