/*
 * Builds the port's controls on the bar at fixed positions and reports what they show as one
 * PortChoice. Each edit of the port or baud text, each selection in the four boxes and each
 * AutoConn toggle emits choiceChanged with a fresh choice(). Ticking AutoConn by a click, or by
 * setChoice, also emits autoConnectChecked. setChoice writes a stored choice back, so it can emit
 * choiceChanged once for each control it changes.
 */
#include "portbar/PortBar.h"

#include "ui/CaptionFit.h"
#include "ui/HelpHover.h"
#include "ui/PortBox.h"
#include "ui/WidgetFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

QComboBox* combo(QWidget* parent, const char* name, const QRect& rect, const QString& hint,
                 const QStringList& items, bool editable) {
    auto* c = place<QComboBox>(parent, name, rect, hint);
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

void selectPosition(QComboBox* box, int position) {
    // An out-of-range position, such as 5 in the three-item stop-bits list or any negative value,
    // becomes -1. That leaves the box with no selection instead of keeping the old one.
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

} // namespace

PortBar::PortBar(QWidget* bar) : QObject(bar) {
    ComPort = place<PortBox>(bar, "ComPort", QRect(2, 1, 76, 23), "Port");
    ComPort->setEditable(true);
    BaudRate =
        combo(bar, "BaudRate", QRect(80, 1, 68, 23), "BaudRate", PortLists::kBaudRates, true);
    ComBits = combo(bar, "ComBits", QRect(150, 1, 34, 23), "Bits", PortLists::kDataBits, false);
    // Position 3 of the data-bits list is selected at start. A stored choice given to setChoice
    // replaces it.
    ComBits->setCurrentIndex(3);
    ComStopBits =
        combo(bar, "ComStopBits", QRect(186, 1, 40, 23), "StopBit", {"1", "1,5", "2"}, false);
    BTConnect = placeText<QPushButton>(bar, "BTConnect", "Connect", QRect(228, 1, 62, 23),
                                       "Connect/Disconnect");
    BTRescan = placeText<QPushButton>(bar, "BTRescan", "RS", QRect(292, 1, 24, 23), "Rescan ports");
    AutoConnect = placeText<QCheckBox>(bar, "AutoConnect", "AutoConn", QRect(320, 3, 72, 19));
    for (QWidget* w : {static_cast<QWidget*>(BTConnect), static_cast<QWidget*>(BTRescan),
                       static_cast<QWidget*>(AutoConnect)})
        HelpHover::offersHelp(w);
    CaptionFit::fit(BTConnect, {QStringLiteral("Connect"), QStringLiteral("Disconnect")});
    // clicked fires only for user clicks and not for setChecked, which is why setChoice emits
    // autoConnectChecked itself.
    connect(AutoConnect, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            emit autoConnectChecked();
    });
    // choice() is read when the signal fires, so every emission carries the whole bar's state
    // after the change.
    const auto changed = [this] { emit choiceChanged(choice()); };
    for (QComboBox* box : {static_cast<QComboBox*>(ComPort), BaudRate}) {
        connect(box, &QComboBox::editTextChanged, this, changed);
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    }
    for (QComboBox* box : {ComBits, ComStopBits})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    connect(AutoConnect, &QCheckBox::toggled, this, changed);
}

PortChoice PortBar::choice() const {
    return {ComPort->currentText(),  BaudRate->currentIndex(),    BaudRate->currentText(),
            ComBits->currentIndex(), ComStopBits->currentIndex(), AutoConnect->isChecked()};
}

void PortBar::setChoice(const PortChoice& c) {
    // A port found in the list is selected by its row. A text not in the list is put into the
    // editable field instead.
    const int listed = ComPort->findText(c.port);
    if (listed >= 0)
        ComPort->setCurrentIndex(listed);
    else
        ComPort->setEditText(c.port);
    // The index is set first, and a non-empty stored baud text then overrides the field. A custom
    // rate that is not in the list still shows this way.
    selectPosition(BaudRate, c.baudIndex);
    if (!c.baudText.isEmpty())
        BaudRate->setEditText(c.baudText);
    selectPosition(ComBits, c.dataBitsIndex);
    selectPosition(ComStopBits, c.stopBitsIndex);
    // autoConnectChecked is emitted only when the box goes from unchecked to checked. Restoring an
    // already-ticked box therefore raises no second warning.
    if (c.autoConnect && !AutoConnect->isChecked()) {
        AutoConnect->setChecked(true);
        emit autoConnectChecked();
    } else if (!c.autoConnect) {
        AutoConnect->setChecked(false);
    }
}

void PortBar::setPortText(const QString& text) {
    ComPort->setEditText(text);
}

void PortBar::setBaudText(const QString& text) {
    BaudRate->setEditText(text);
}

void PortBar::focusConnect() {
    BTConnect->setFocus();
}
