/*
 * Scans the system's serial ports into PortIdentity values, in natural name order with one entry
 * per name, and derives a names-only list and a fixed fallback list from this. The scan-ahead
 * variant starts the first scan on its own thread at once; its function returns that result on the
 * first call and rescans on every later call.
 */
#include "PortList.h"

#include <QCollator>
#include <QSerialPortInfo>

#include <algorithm>
#include <future>
#include <memory>

namespace PortList {

QList<PortIdentity> systemPortIdentities() {
    QList<PortIdentity> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
        ports << PortIdentity::fromInfo(info);
    // Natural order, so that ttyUSB10 follows ttyUSB9.
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), [&](const PortIdentity& a, const PortIdentity& b) {
        return collator.compare(a.portName, b.portName) < 0;
    });
    // Names that are equal sit next to each other after the sort; unique keeps the first of each
    // run.
    ports.erase(std::unique(ports.begin(), ports.end(),
                            [](const PortIdentity& a, const PortIdentity& b) {
                                return a.portName == b.portName;
                            }),
                ports.end());
    return ports;
}

std::function<QList<PortIdentity>()> systemPortIdentitiesScannedAhead() {
    auto first = std::make_shared<std::future<QList<PortIdentity>>>(
        std::async(std::launch::async, &systemPortIdentities));
    // get() blocks until the first scan finishes and leaves the future invalid, so every later
    // call rescans. The shared_ptr lets the copyable std::function hold the move-only future.
    return [first] { return first->valid() ? first->get() : systemPortIdentities(); };
}

QStringList systemPorts() {
    QStringList names;
    for (const PortIdentity& p : systemPortIdentities())
        names << p.portName;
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
