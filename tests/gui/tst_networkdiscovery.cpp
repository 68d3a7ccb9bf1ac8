// Ports that servers announce on the network, in the port list and followed by AutoConn,
// driven as a user does. Everything is real and the test's own: a network namespace with a
// bridge, a system bus, Avahi, and ser2net serving pseudo-terminals with mDNS on. Where no
// namespace can be made, every case is skipped and says why.
#include "GuiTestKit.h"
#include "PortListKit.h"
#include "PortServer.h"
#include "PrivateLan.h"
#include "PtyDevice.h"

#include "serial/NetworkPortFinder.h"
#include "ui/Colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

#include <unistd.h>

namespace {

// What ser2net adds with mdns-sysattrs for an FTDI adapter; a pseudo-terminal has no USB
// attributes, so the test gives them.
QStringList adapterTxt(const char* serial) {
    return {QStringLiteral("serial=") + QString::fromLatin1(serial),
            QStringLiteral("idVendor=0403"), QStringLiteral("idProduct=6001"),
            QStringLiteral("manufacturer=FTDI"), QStringLiteral("product=FT232R USB UART")};
}

// The address under which the port list offers a server's port: the bridge's.
QString announcedAddress(const PortServer& server) {
    return QStringLiteral("rfc2217://192.0.2.1:%1").arg(server.rfc2217Port());
}

// Whether the finder has found the server's port on the network.
bool found(const NetworkPortFinder& finder, const PortServer& server) {
    const QList<PortIdentity> ports = finder.ports();
    return std::any_of(ports.begin(), ports.end(), [&](const PortIdentity& p) {
        return p.openText() == announcedAddress(server);
    });
}

// The list's items, for a failure's message.
QString itemsOf(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items.join(QStringLiteral(", "));
}

int rowOf(QComboBox* box, const QString& text) {
    return box->findText(text);
}

// Picks an item of the open list with the mouse, as a user does.
void choose(QComboBox* box, const QString& text) {
    QAbstractItemView* view = box->view();
    // A release right after the opening click would count as that click's.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(rowOf(box, text), 0)).center());
    QVERIFY(waitUntil([&] { return !view->isVisible(); }));
}

// How many connections this process holds to the bus, besides the one that asks.
int busConnectionsOfThisProcess(const QString& address) {
    const QString name = QStringLiteral("count-probe");
    int count = -1;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        const QString dbus = QStringLiteral("org.freedesktop.DBus");
        const QDBusMessage names = bus.call(QDBusMessage::createMethodCall(
            dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("ListNames")));
        if (names.type() == QDBusMessage::ReplyMessage) {
            count = 0;
            for (const QString& n : names.arguments().value(0).toStringList()) {
                if (!n.startsWith(QLatin1Char(':')) || n == bus.baseService())
                    continue;
                QDBusMessage pid = QDBusMessage::createMethodCall(
                    dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                    QStringLiteral("GetConnectionUnixProcessID"));
                pid << n;
                const QDBusMessage reply = bus.call(pid);
                if (reply.arguments().value(0).toUInt() == uint(::getpid()))
                    ++count;
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return count;
}

} // namespace

class TestNetworkDiscovery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutAvahiTheListSaysSoAndWorksAsBefore();
    void announcedPortsAreListedChosenAndConnected();
    void autoConnFollowsTheAdapterToItsNewAnnouncement();

private:
    PrivateLan m_lan;
};

void TestNetworkDiscovery::initTestCase() {
    QString why = PrivateLan::unavailableReason();
    if (why.isEmpty() && PortServer::program().isEmpty())
        why = QStringLiteral("ser2net is not installed (scripts/install-deps.sh installs it)");
    if (!why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + why));
    QVERIFY2(m_lan.startBus(), qPrintable(m_lan.output()));
}

void TestNetworkDiscovery::withoutAvahiTheListSaysSoAndWorksAsBefore() {
    RunningApp app;
    app.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
    QComboBox* box = app.ui().ComPort;
    box->setEditText(QStringLiteral("ttyS7"));
    QAbstractItemView* view = openList(box);
    QVERIFY(view);
    const QString line = QStringLiteral("No network ports: Avahi is not running");
    QVERIFY(waitUntil([&] { return rowOf(box, line) >= 0; }));
    const int row = rowOf(box, line);
    QCOMPARE(row, box->count() - 1);
    QCOMPARE(box->model()->flags(box->model()->index(row, 0)), Qt::NoItemFlags);
    QCOMPARE(descriptionOf(accessibleItems(view), line), line);
    // A click on the greyed line chooses nothing; the local ports are chosen as before.
    choose(box, line);
    QCOMPARE(box->currentText(), QStringLiteral("ttyS7"));
    QVERIFY(openList(box));
    choose(box, box->itemText(0));
    QCOMPARE(box->currentText(), box->itemText(0));
}

void TestNetworkDiscovery::announcedPortsAreListedChosenAndConnected() {
    QVERIFY2(m_lan.startAvahi(), qPrintable(m_lan.output()));
    PtyDevice dev, rawDev;
    PortServer server(dev.slavePath(), rawDev.slavePath(),
                      {QStringLiteral("bench-a"), adapterTxt("SN77A")});
    QVERIFY2(server.start(), qPrintable(server.output()));
    RunningApp app;
    app.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
    WindowControls& ui = app.ui();
    QComboBox* box = ui.ComPort;
    const QString address = announcedAddress(server);

    // The server has announced itself, as a lab's servers have when the user looks; the
    // test sees that on the network itself.
    NetworkPortFinder watch;
    watch.setNeeded(NetworkPortFinder::Need::List, true);
    QVERIFY(waitUntil([&] { return found(watch, server); }, 10000));
    watch.setNeeded(NetworkPortFinder::Need::List, false);

    // Closed, the list asks nobody.
    QVERIFY(waitUntil([&] { return busConnectionsOfThisProcess(m_lan.busAddress()) == 0; }));
    QElapsedTimer opened;
    opened.start();
    QAbstractItemView* view = openList(box);
    QVERIFY(view);
    QVERIFY2(waitUntil([&] { return rowOf(box, address) >= 0; }, 10000),
             qPrintable(QStringLiteral("not listed: ") + address));
    qInfo("the announced port was listed %lld ms after the list opened", opened.elapsed());
    QCOMPARE(busConnectionsOfThisProcess(m_lan.busAddress()), 1);
    const QString what = box->itemData(rowOf(box, address), Qt::ToolTipRole).toString();
    QVERIFY2(what.startsWith(QStringLiteral("bench-a on ")), qPrintable(what));
    QVERIFY2(what.endsWith(QStringLiteral(", FTDI, FT232R USB UART, serial SN77A, USB 0403:6001")),
             qPrintable(what));
    QCOMPARE(descriptionOf(accessibleItems(view), address), what);
    // Listed once, though Avahi sees it on loopback and on the bridge; after the local ones.
    QCOMPARE(countOf(accessibleItems(view),
                     QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.rfc2217Port())),
             0);
    QVERIFY(rowOf(box, address) > 0);

    choose(box, address);
    QCOMPARE(box->currentText(), address);
    QVERIFY(waitUntil([&] { return busConnectionsOfThisProcess(m_lan.busAddress()) == 0; }));

    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 10000));
    QTest::keyClicks(ui.MainStrCmd, QStringLiteral("AT"));
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Return);
    QCOMPARE(dev.read(3, 3000), QByteArray("AT\r"));
    dev.write(QByteArray("OK\r\n"));
    QVERIFY(waitUntil([&] { return ui.liveCompanion->toPlainText().contains("4F 4B 0D 0A"); }));
}

// The board moves: its server goes away and another announces the same adapter under
// another port. Two announcements of it at once are not guessed between.
void TestNetworkDiscovery::autoConnFollowsTheAdapterToItsNewAnnouncement() {
    QVERIFY2(m_lan.startAvahi(), qPrintable(m_lan.output()));
    PtyDevice devA, devB, devC, unused;
    PortServer serverA(devA.slavePath(), unused.slavePath(),
                       {QStringLiteral("board-here"), adapterTxt("SN88")});
    PortServer serverB(devB.slavePath(), unused.slavePath(),
                       {QStringLiteral("board-moved"), adapterTxt("SN88")});
    PortServer serverC(devC.slavePath(), unused.slavePath(),
                       {QStringLiteral("board-twin"), adapterTxt("SN88")});
    QVERIFY2(serverA.start(), qPrintable(serverA.output()));
    RunningApp app;
    app.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
    WindowControls& ui = app.ui();
    QComboBox* box = ui.ComPort;

    QVERIFY(openList(box));
    QVERIFY2(waitUntil([&] { return rowOf(box, announcedAddress(serverA)) >= 0; }, 10000),
             qPrintable(itemsOf(box)));
    choose(box, announcedAddress(serverA));
    QTest::mouseClick(ui.AutoConnect, Qt::LeftButton);
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 10000));
    QCOMPARE(ui.ComPort->toolTip(), QStringLiteral("Port"));

    // The twins announce themselves while the board is still where it was.
    QVERIFY2(serverB.start(), qPrintable(serverB.output()));
    QVERIFY2(serverC.start(), qPrintable(serverC.output()));
    // The port box is locked while connected; the test looks on the network itself.
    NetworkPortFinder watch;
    watch.setNeeded(NetworkPortFinder::Need::List, true);
    QVERIFY(waitUntil([&] { return found(watch, serverB) && found(watch, serverC); }, 10000));
    watch.setNeeded(NetworkPortFinder::Need::List, false);

    serverA.stop();
    QVERIFY(waitUntil([&] { return box->toolTip().contains(QStringLiteral("share")); }, 10000));
    QVERIFY2(box->toolTip().contains(QStringLiteral("board-moved")) &&
                 box->toolTip().contains(QStringLiteral("board-twin")) &&
                 box->toolTip().endsWith(QStringLiteral("share serial number SN88")),
             qPrintable(box->toolTip()));
    QVERIFY(!app.form().portIsOpen());
    QCOMPARE(portColour(app), Colours::kYellow);

    // One twin goes: the adapter is followed to the other.
    serverC.stop();
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 10000));
    QCOMPARE(box->currentText(), announcedAddress(serverB));
    QCOMPARE(portColour(app), Colours::kGreen);
    QTest::keyClicks(ui.MainStrCmd, QStringLiteral("AT"));
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Return);
    QCOMPARE(devB.read(3, 3000), QByteArray("AT\r"));
    devB.write(QByteArray("OK\r\n"));
    QVERIFY(waitUntil([&] { return ui.liveCompanion->toPlainText().contains("4F 4B 0D 0A"); }));
}

QTEST_MAIN(TestNetworkDiscovery)
#include "tst_networkdiscovery.moc"
