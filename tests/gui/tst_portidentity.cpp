// Telling ports apart in the port box, and AutoConn following an adapter that comes back
// under another name. There is no USB adapter on a test machine: the followed adapters are
// pseudo-terminals, listed with the identities that USB adapters would carry.
#include "GuiTestKit.h"
#include "PortListKit.h"
#include "PtyDevice.h"

#include "portbar/ConnectionControl.h"
#include "ui/Colours.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include <unistd.h>

namespace {

QString linkName(const char* tag) {
    return QStringLiteral("/tmp/ttI%1%2").arg(tag).arg(::getpid() % 1000);
}

PortIdentity adapter(const QString& path, const char* serial, const char* maker = "FTDI") {
    PortIdentity p;
    p.systemLocation = path;
    p.portName = QFileInfo(path).fileName();
    p.manufacturer = QString::fromLatin1(maker);
    p.product = QStringLiteral("FT232R USB UART");
    p.serialNumber = QString::fromLatin1(serial);
    p.hasUsbIds = true;
    p.vendorId = 0x0403;
    p.productId = 0x6001;
    return p;
}

} // namespace

class TestPortIdentity : public QObject {
    Q_OBJECT
private slots:
    void listOfTheSystemWithATypedPath();
    void listShowsAdaptersAndKeepsAVanishedChoice();
    void autoConnFollowsTheAdapterUnderItsNewName();
    void sharedIdentityIsNeverGuessed();
};

// What this machine's system lists (often nothing but the fallback names) and a typed
// pseudo-terminal path: every item says what it is, and the typed one what it leads to.
void TestPortIdentity::listOfTheSystemWithATypedPath() {
    PtyDevice dev(linkName("t"));
    RunningApp app;
    app.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
    QComboBox* box = app.ui().ComPort;
    box->setEditText(dev.portPath());

    QAbstractItemView* view = openList(box);
    QVERIFY(view);
    QList<Item> items = accessibleItems(view);
    QCOMPARE(items.size(), box->count());
    for (const Item& item : items)
        QVERIFY2(!item.description.isEmpty(), qPrintable(item.name));
    QCOMPARE(countOf(items, dev.portPath()), 1);
    QCOMPARE(descriptionOf(items, dev.portPath()), QStringLiteral("-> ") + dev.slavePath());
    QCOMPARE(box->currentText(), dev.portPath());
    closeList(box);

    dev.unplug();
    view = openList(box);

    QVERIFY(view);
    items = accessibleItems(view);
    QCOMPARE(countOf(items, dev.portPath()), 1);
    QCOMPARE(descriptionOf(items, dev.portPath()), dev.portPath() + QStringLiteral(" (absent)"));
    QCOMPARE(box->currentText(), dev.portPath());
    closeList(box);
}

void TestPortIdentity::listShowsAdaptersAndKeepsAVanishedChoice() {
    RunningApp app;
    app.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
    QList<PortIdentity> present = {adapter("/dev/ttyUSB0", "A10K3"),
                                   adapter("/dev/ttyUSB1", "B77Q1", "Prolific")};
    present[0].byIdPath =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3-if00-port0");
    partOf<ConnectionControl>(app.form()).setPortSource([&] { return present; });
    QComboBox* box = app.ui().ComPort;
    box->lineEdit()->clear(); // no port chosen yet

    QAbstractItemView* view = openList(box);
    QVERIFY(view);
    QList<Item> items = accessibleItems(view);
    // The two adapters, then the greyed line of the network ports (the tests have no bus).
    QCOMPARE(items.size(), 3);
    QVERIFY(items[2].name.startsWith(QStringLiteral("No network ports: ")));
    QCOMPARE(items[0].name, QStringLiteral("ttyUSB0"));
    QCOMPARE(items[0].description,
             QStringLiteral("FTDI, FT232R USB UART, serial A10K3, USB 0403:6001, "
                            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3-if00-port0"));
    QCOMPARE(box->itemData(0, Qt::ToolTipRole).toString(), items[0].description);
    QVERIFY(items[1].description.startsWith(QStringLiteral("Prolific, ")));

    // The user picks the second adapter in the open list (a release right after the
    // opening click would count as that click's).
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 0)).center());
    QVERIFY(waitUntil([&] { return !view->isVisible(); }));
    QCOMPARE(box->currentText(), QStringLiteral("ttyUSB1"));

    // It is pulled out; the next look at the list still has it chosen, marked absent.
    present.removeLast();
    view = openList(box);
    QVERIFY(view);
    items = accessibleItems(view);
    QCOMPARE(items.size(), 3);
    QCOMPARE(descriptionOf(items, QStringLiteral("ttyUSB1")), QStringLiteral("ttyUSB1 (absent)"));
    QCOMPARE(box->currentText(), QStringLiteral("ttyUSB1"));
    closeList(box);
    QCOMPARE(box->currentText(), QStringLiteral("ttyUSB1"));
}

void TestPortIdentity::autoConnFollowsTheAdapterUnderItsNewName() {
    PtyDevice first(linkName("a"));
    RunningApp app;
    WindowControls& ui = app.ui();
    QList<PortIdentity> present = {adapter(first.portPath(), "A10K3")};
    partOf<ConnectionControl>(app.form()).setPortSource([&] { return present; });
    QVERIFY(connectTo(app, first));
    QTest::mouseClick(ui.AutoConnect, Qt::LeftButton);

    first.unplug();
    present.clear();
    QVERIFY(waitUntil([&] { return portColour(app) == Colours::kYellow; }, 2500));
    QVERIFY(!app.form().portIsOpen());

    // Back, under another name.
    PtyDevice again(linkName("b"));
    present = {adapter(QStringLiteral("/dev/null"), "OTHER1"), adapter(again.portPath(), "A10K3")};
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 2500));
    QCOMPARE(ui.ComPort->currentText(), again.portPath());
    QCOMPARE(portColour(app), Colours::kGreen);
    QCOMPARE(ui.ComPort->toolTip(), QStringLiteral("Port"));
    ui.MainStrCmd->setText(QStringLiteral("AT"));
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Return);
    QCOMPARE(again.read(3, 1000), QByteArray("AT\r"));
}

void TestPortIdentity::sharedIdentityIsNeverGuessed() {
    PtyDevice first(linkName("c"));
    RunningApp app;
    WindowControls& ui = app.ui();
    QList<PortIdentity> present = {adapter(first.portPath(), "A10K3")};
    partOf<ConnectionControl>(app.form()).setPortSource([&] { return present; });
    QVERIFY(connectTo(app, first));
    QTest::mouseClick(ui.AutoConnect, Qt::LeftButton);
    app.modal->messages.clear();

    PtyDevice twinOne(linkName("d")), twinTwo(linkName("e"));
    first.unplug();
    present = {adapter(twinOne.portPath(), "A10K3"), adapter(twinTwo.portPath(), "A10K3")};
    QVERIFY(waitUntil([&] { return ui.ComPort->toolTip().contains("share"); }, 2500));
    QCOMPARE(ui.ComPort->toolTip(),
             QStringLiteral("Port: not reopened: %1, %2 share serial number A10K3")
                 .arg(QFileInfo(twinOne.portPath()).fileName(),
                      QFileInfo(twinTwo.portPath()).fileName()));
    // Later checks open nothing either, and say it where the user looks, not in a box.
    QTest::qWait(1500);
    QVERIFY(!app.form().portIsOpen());
    QCOMPARE(portColour(app), Colours::kYellow);
    QCOMPARE(ui.ComPort->currentText(), first.portPath());
    QVERIFY(app.modal->messages.isEmpty());

    // One of the twins goes: the identity is no longer shared.
    present.removeFirst();
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 2500));
    QCOMPARE(ui.ComPort->currentText(), twinTwo.portPath());
}

QTEST_MAIN(TestPortIdentity)
#include "tst_portidentity.moc"
