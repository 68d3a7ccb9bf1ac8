/*
 * Builds and maintains the port box's rows. build turns the system's ports, or fallback names,
 * plus an unlisted chosen text into text and description pairs, and show puts them into the box.
 * showNetwork later merges network rows into the same box. Each row's description is set as both
 * its tooltip and its accessible description. Rows added by showNetwork carry an origin tag under
 * kOriginRole, which lets a later call tell its own rows from local ones. show clears the box, so
 * it drops any network rows too.
 */
#include "portbar/PortBoxEntries.h"

#include "core/NetworkAddress.h"
#include "serial/LineSettings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QStandardItemModel>

#include <algorithm>

namespace {
// Which rows the network look-up put there.
constexpr int kOriginRole = Qt::UserRole + 1;
// These are the origin tags: a network port row, and the single greyed status line.
const QString kNetworkRow = QStringLiteral("network");
const QString kStatusRow = QStringLiteral("network-status");

void describe(QComboBox* box, int row, const QString& description) {
    box->setItemData(row, description, Qt::ToolTipRole);
    box->setItemData(row, description, Qt::AccessibleDescriptionRole);
}
} // namespace

namespace PortBoxEntries {

// A network address is recognised before any file look-up, so it never reaches the device path
// check.
QString describeUnlisted(const QString& text, const PortIdentity::Sources& sources) {
    if (isNetworkAddress(text))
        return QStringLiteral("network port");
    const QString path = devicePathFor(text);
    const QFileInfo file(path);
    // A path that does not exist gives, for example, "ttyX (absent)".
    if (!file.exists())
        return QStringLiteral("%1 (absent)").arg(text);
    QStringList parts;
    // canonicalFilePath resolves links. When the result differs from the path, the target is
    // listed first, as in "-> /dev/ttyUSB0, <identity>".
    const QString target = file.canonicalFilePath();
    if (target != path)
        parts << QStringLiteral("-> %1").arg(target);
    const QString what = PortIdentity::forPath(path, sources).description();
    if (!what.isEmpty())
        parts << what;
    // A device that exists but has neither a link target nor an identity still gets a description.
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
    // Fallback names are used only when the system lists no port at all.
    if (listed.isEmpty())
        for (const QString& name : fallback)
            entries << Entry{name, QStringLiteral("not listed by the system")};
    // With an empty chosen text, no extra row is added and none is redescribed.
    if (chosen.isEmpty())
        return entries;
    // When the chosen text is already an entry, a listed port keeps its system description. A
    // fallback row is described anew from what the path leads to.
    for (Entry& e : entries)
        if (e.text == chosen) {
            // A fallback name that the user picked is described by what it is.
            if (listed.isEmpty())
                e.description = describeUnlisted(chosen, sources);
            return entries;
        }
    // A chosen text that matches no entry is appended last, so the listed order stays unchanged.
    entries << Entry{chosen, describeUnlisted(chosen, sources)};
    return entries;
}

void show(QComboBox* box, const QList<Entry>& entries, const QString& chosen) {
    // clear() and addItem can change the current text along the way. The final setEditText puts
    // the chosen text back.
    box->clear();
    for (const Entry& e : entries) {
        box->addItem(e.text);
        describe(box, box->count() - 1, e.description);
    }
    // An empty chosen text gives index -1 and an empty field. A chosen text missing from the
    // entries also gives -1, but its text is still shown.
    const int index = chosen.isEmpty() ? -1 : box->findText(chosen);
    box->setCurrentIndex(index);
    box->setEditText(chosen);
}

QList<Entry> networkEntries(const QList<PortIdentity>& announced) {
    QList<Entry> entries;
    for (const PortIdentity& port : announced)
        entries << Entry{port.openText(), port.description()};
    return entries;
}

QString unavailableLine(const QString& why) {
    return QStringLiteral("No network ports: %1").arg(why);
}

bool showNetwork(QComboBox* box, const QList<Entry>& network, const QString& unavailable) {
    // The shown text is saved because removing and adding rows can change the current text. It is
    // restored at the end.
    const QString shown = box->currentText();
    const QString status = unavailable.isEmpty() ? QString() : unavailableLine(unavailable);
    bool rowsChanged = false;
    // The loop walks backwards, so removing a row never shifts rows that are still to be visited.
    for (int row = box->count() - 1; row >= 0; --row) {
        const QString origin = box->itemData(row, kOriginRole).toString();
        const QString text = box->itemText(row);
        // A status row stays only if it equals the new status line. A network row stays if it is
        // still announced or is the shown text. An untagged local row always stays. With an empty
        // unavailable, the status is empty, so any old status row goes.
        const bool stays = origin == kStatusRow
                               ? text == status
                               : origin != kNetworkRow || text == shown ||
                                     std::any_of(network.cbegin(), network.cend(),
                                                 [&](const Entry& e) { return e.text == text; });
        if (!stays) {
            box->removeItem(row);
            rowsChanged = true;
        }
    }
    for (const Entry& e : network) {
        // A row that already holds the text, whatever its origin, is reused. It is then described
        // and tagged as a network row.
        int row = box->findText(e.text);
        if (row < 0) {
            box->addItem(e.text);
            row = box->count() - 1;
            rowsChanged = true;
        }
        describe(box, row, e.description);
        box->setItemData(row, kNetworkRow, kOriginRole);
    }
    // findText keeps the status line from being added twice when it has not changed.
    if (!status.isEmpty() && box->findText(status) < 0) {
        box->addItem(status);
        const int row = box->count() - 1;
        describe(box, row, status);
        box->setItemData(row, kStatusRow, kOriginRole);
        // Clearing the flags greys the line out and makes it unselectable. This works only when
        // the model is a QStandardItemModel, which is the combo box's default model.
        if (auto* model = qobject_cast<QStandardItemModel*>(box->model()))
            model->item(row)->setFlags(Qt::NoItemFlags);
        rowsChanged = true;
    }
    if (box->currentText() != shown)
        box->setEditText(shown);
    // Only added or removed rows count as a change. New descriptions on existing rows do not.
    return rowsChanged;
}

} // namespace PortBoxEntries
