#include "portbar/PortBoxEntries.h"

#include "core/NetworkAddress.h"
#include "serial/LineSettings.h"

#include <QComboBox>
#include <QFileInfo>

namespace PortBoxEntries {

QString describeUnlisted(const QString& text, const PortIdentity::Sources& sources) {
    if (isNetworkAddress(text))
        return QStringLiteral("network port");
    const QString path = devicePathFor(text);
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("%1 (absent)").arg(text);
    QStringList parts;
    const QString target = file.canonicalFilePath();
    if (target != path)
        parts << QStringLiteral("-> %1").arg(target);
    const QString what = PortIdentity::forPath(path, sources).description();
    if (!what.isEmpty())
        parts << what;
    if (parts.isEmpty())
        parts << QStringLiteral("not listed by the system");
    return parts.join(QStringLiteral(", "));
}

QList<Entry> build(const QList<PortIdentity>& listed, const QStringList& fallback,
                   const QString& chosen, const PortIdentity::Sources& sources) {
    QList<Entry> entries;
    for (const PortIdentity& port : listed) {
        // A port without USB descriptors (a built-in UART, a virtual port) is at least
        // told from an adapter.
        const QString what = port.description();
        entries << Entry{port.openText(),
                         what.isEmpty() ? port.systemLocation + QStringLiteral(", no USB identity")
                                        : what};
    }
    if (listed.isEmpty())
        for (const QString& name : fallback)
            entries << Entry{name, QStringLiteral("not listed by the system")};
    if (chosen.isEmpty())
        return entries;
    for (Entry& e : entries)
        if (e.text == chosen) {
            // A fallback name that the user picked is described by what it is.
            if (listed.isEmpty())
                e.description = describeUnlisted(chosen, sources);
            return entries;
        }
    entries << Entry{chosen, describeUnlisted(chosen, sources)};
    return entries;
}

void show(QComboBox* box, const QList<Entry>& entries, const QString& chosen) {
    box->clear();
    for (const Entry& e : entries) {
        box->addItem(e.text);
        const int row = box->count() - 1;
        box->setItemData(row, e.description, Qt::ToolTipRole);
        box->setItemData(row, e.description, Qt::AccessibleDescriptionRole);
    }
    const int index = chosen.isEmpty() ? -1 : box->findText(chosen);
    box->setCurrentIndex(index);
    box->setEditText(chosen);
}

} // namespace PortBoxEntries
