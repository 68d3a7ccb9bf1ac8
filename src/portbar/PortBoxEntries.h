#pragma once

#include "serial/PortIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;

// The items of the port box: each port's name as its text (what the box opens and the
// settings keep) and what the port is as its description, shown beside the name in the
// list, as the item's hint and to accessibility tools.
namespace PortBoxEntries {

struct Entry {
    QString text;
    QString description;
    bool operator==(const Entry&) const = default;
};

// The listed ports, or the fallback names when the system lists none. A chosen text that
// is not among them stays as an entry of its own, described by what it leads to or marked
// absent.
QList<Entry> build(const QList<PortIdentity>& listed, const QStringList& fallback,
                   const QString& chosen,
                   const PortIdentity::Sources& sources = PortIdentity::Sources());

// What a port text that the system does not list stands for.
QString describeUnlisted(const QString& text, const PortIdentity::Sources& sources);

// Replaces the box's items; the chosen text stays the box's text, or the box is left
// empty when chosen is.
void show(QComboBox* box, const QList<Entry>& entries, const QString& chosen);

// The ports announced on the network, each by its address and what it is.
QList<Entry> networkEntries(const QList<PortIdentity>& announced);

// The greyed line that says why no network ports are looked for.
QString unavailableLine(const QString& why);

// Brings the network ports in the box, after the local ones, up to date while its list is
// open: new ones added, known ones described anew, withdrawn ones dropped (except the one
// the box shows). Where none can be looked for, one greyed line that cannot be chosen says
// why. The box's text stays. True when rows came or went.
bool showNetwork(QComboBox* box, const QList<Entry>& network, const QString& unavailable);

} // namespace PortBoxEntries
