// A port on a port server, driven through the port bar as a user does: the real ser2net
// serving a pseudo-terminal on loopback; connecting, sending, receiving, reconnecting, the
// reasons a connection fails, and the address kept for the next start.
#include "GuiTestKit.h"
#include "PortListKit.h"
#include "PortServer.h"
#include "PtyDevice.h"
#include "RestartKit.h"

#include "core/ExtraSettings.h"
#include "portbar/ConnectionControl.h"
#include "portbar/OpenPortWindow.h"
#include "serial/NetworkLink.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/LogView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QToolTip>

namespace {

// Types the text into the port box as a user does: focus, select what is there, type.
void typePort(RunningApp& app, const QString& text) {
    QComboBox* box = app.ui().ComPort;
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

QString lastMessage(RunningApp& app) {
    return app.modal->messages.isEmpty() ? QString() : app.modal->messages.last();
}

} // namespace

class TestNetworkPort : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sendReceiveAndReconnect();
    void failedConnectionsSayWhyAndUnlockTheLine_data();
    void failedConnectionsSayWhyAndUnlockTheLine();
    void aSlowConnectionCanBeGivenUp();
    void theAddressIsKeptForTheNextStart();
    void withoutABusTheListSaysNoNetworkPortsAreLookedFor();

private:
    bool m_haveServer = false;
};

void TestNetworkPort::initTestCase() {
    m_haveServer = !PortServer::program().isEmpty();
}

void TestNetworkPort::sendReceiveAndReconnect() {
    if (!m_haveServer)
        QSKIP("ser2net is not installed (scripts/install-deps.sh installs it)");
    PtyDevice dev;
    PtyDevice rawDev;
    PortServer server(dev.slavePath(), rawDev.slavePath());
    QVERIFY2(server.start(), qPrintable(server.output()));
    RunningApp app;
    WindowControls& ui = app.ui();
    typePort(app, server.rfc2217Address());
    ui.BaudRate->setEditText(QStringLiteral("250000"));
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 10000));
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Disconnect"));
    QCOMPARE(portColour(app), Colours::kGreen);
    QVERIFY(!ui.ComPort->isEnabled());
    QCOMPARE(dev.baudRate(), 250000);

    QTest::keyClicks(ui.MainStrCmd, QStringLiteral("AT"));
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Return);
    QCOMPARE(dev.read(3, 3000), QByteArray("AT\r"));
    // 0xFF is Telnet's command byte, doubled on the way: the log shows each one once.
    dev.write(QByteArray("OK\xff\xff\r\n"));
    QVERIFY(waitUntil([&] { return app.form().session().rxBytes() == 6; }));
    QVERIFY(
        waitUntil([&] { return ui.liveCompanion->toPlainText().contains("4F 4B FF FF 0D 0A"); }));

    QTest::mouseClick(ui.AutoConnect, Qt::LeftButton);
    QVERIFY(partOf<ConnectionControl>(app.form()).keeper().autoReconnect());
    server.stop();
    QVERIFY(waitUntil([&] { return portColour(app) == Colours::kYellow; }, 5000));
    QVERIFY(!app.form().portIsOpen());
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Disconnect"));
    QVERIFY(server.start());
    QVERIFY(waitUntil([&] { return portColour(app) == Colours::kGreen; }, 10000));
    QVERIFY(app.form().portIsOpen());
    QCOMPARE(dev.baudRate(), 250000);
    QTest::keyClicks(ui.MainStrCmd, QStringLiteral("AGAIN"));
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Return);
    QCOMPARE(dev.read(6, 3000), QByteArray("AGAIN\r"));
    QCOMPARE(app.form().session().txBytes(), 9);

    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Connect"));
    QVERIFY(lineControlsEnabled(app));
}

void TestNetworkPort::failedConnectionsSayWhyAndUnlockTheLine_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no port") << "rfc2217://127.0.0.1"
                             << "no port number";
    QTest::newRow("refused") << QStringLiteral("tcp://127.0.0.1:%1").arg(closedLoopbackPort())
                             << "refused";
}

void TestNetworkPort::failedConnectionsSayWhyAndUnlockTheLine() {
    QFETCH(QString, address);
    QFETCH(QString, reason);
    RunningApp app;
    WindowControls& ui = app.ui();
    const qsizetype before = app.modal->messages.size();
    typePort(app, address);
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return app.modal->messages.size() > before; }, 10000));
    QCOMPARE(app.modal->messages.size(), before + 1);
    const QString message = lastMessage(app);
    QVERIFY2(message.startsWith(QStringLiteral("Port open error\n") + address + ": "),
             qPrintable(message));
    QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Connect"));
    QVERIFY(!partOf<ConnectionControl>(app.form()).isConnected());
    QVERIFY(lineControlsEnabled(app));
}

void TestNetworkPort::aSlowConnectionCanBeGivenUp() {
    // Takes the connection and never answers the negotiation.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    RunningApp app;
    WindowControls& ui = app.ui();
    const qsizetype before = app.modal->messages.size();
    typePort(app, QStringLiteral("rfc2217://127.0.0.1:%1").arg(silent.serverPort()));
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    // The window goes on while the server is waited for; the button gives the wait up.
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Cancel"));
    QVERIFY(!ui.ComPort->isEnabled());
    QVERIFY(waitUntil([&] { return silent.hasPendingConnections(); }));
    // A send meanwhile finds the port closed; the window's OpenPort does not give up the
    // connection under way.
    app.modal->onDialog = [&](QDialog* d) {
        auto* w = qobject_cast<OpenPortWindow*>(d);
        if (w)
            QTest::mouseClick(w->Button1, Qt::LeftButton);
        return w ? w->result() : int(QDialog::Rejected);
    };
    ui.MainStrCmd->setText(QStringLiteral("AT"));
    QTest::mouseClick(ui.ButtonSend, Qt::LeftButton);
    QCOMPARE(app.modal->dialogsRun, QStringList{QStringLiteral("TOpenPortError")});
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Cancel"));
    QVERIFY(app.form().session().isOpening());
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Connect"));
    QVERIFY(lineControlsEnabled(app));
    QVERIFY(!app.form().session().isOpening());
    // The given-up open reports nothing later.
    QTest::qWait(NetworkLink::kNegotiationTimeoutMs + 300);
    QCOMPARE(app.modal->messages.size(), before);

    // Left to run, the silence ends in a message and an unlocked line.
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return app.modal->messages.size() > before; }, 10000));
    QVERIFY2(lastMessage(app).contains("does not answer the RFC 2217 negotiation"),
             qPrintable(lastMessage(app)));
    QVERIFY(lineControlsEnabled(app));
}

void TestNetworkPort::theAddressIsKeptForTheNextStart() {
    RunningApp app;
    const QString address = QStringLiteral("rfc2217://device-server.example:4001");
    typePort(app, address);
    restart(app);
    QCOMPARE(app.ui().ComPort->currentText(), address);
    // The narrow box shows only the address's end: hovering over it shows all of it.
    QLineEdit* edit = app.ui().ComPort->lineEdit();
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &hover);
    QVERIFY2(QToolTip::text().endsWith(QLatin1Char('\n') + address), qPrintable(QToolTip::text()));
    QToolTip::hideText();
    // The settings record keeps its layout: the address lives beside it.
    QCOMPARE(QFileInfo(app.dir.filePath("CfgVexa")).size(), 5172);
    QSettings ini(app.dir.filePath(QString::fromLatin1(ExtraSettings::FileName)),
                  QSettings::IniFormat);
    QCOMPARE(ini.value("Port/NetworkAddress").toString(), address);

    // A local port chosen afterwards is the one the next start shows.
    typePort(app, QStringLiteral("ttyS3"));
    restart(app);
    QCOMPARE(app.ui().ComPort->currentText(), QStringLiteral("ttyS3"));
}

// The tests see no system bus (GuiTestKit): the list still opens with the local ports,
// and its last line, greyed and not to be chosen, says why no network ports are there.
void TestNetworkPort::withoutABusTheListSaysNoNetworkPortsAreLookedFor() {
    RunningApp app;
    app.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
    QComboBox* box = app.ui().ComPort;
    QAbstractItemView* view = openList(box);
    QVERIFY(view);
    const QList<Item> items = accessibleItems(view);
    QVERIFY(items.size() >= 2);
    const QString line = QStringLiteral("No network ports: Avahi is not running (no system bus)");
    QCOMPARE(items.last().name, line);
    QCOMPARE(items.last().description, line);
    QVERIFY(!(box->model()->flags(box->model()->index(box->count() - 1, 0)) & Qt::ItemIsEnabled));
    closeList(box);
    // Each opening reads the list afresh: still one such line.
    view = openList(box);
    QVERIFY(view);
    QCOMPARE(countOf(accessibleItems(view), line), 1);
    closeList(box);
}

QTEST_MAIN(TestNetworkPort)
#include "tst_networkport.moc"
