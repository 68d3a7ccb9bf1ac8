// The port bar as a user drives it: connecting, the line settings the device
// sees, refusals, automatic reconnection and the port-open-error window.
#include "GuiTestKit.h"
#include "PtyDevice.h"
#include "session/Session.h"

#include "portbar/ConnectionControl.h"
#include "portbar/OpenPortWindow.h"
#include "serial/SerialLink.h"
#include "session/Session.h"
#include "ui/Colours.h"
#include "ui/LogView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <unistd.h>

namespace {

QString linkName(const char* tag) {
    return QStringLiteral("/tmp/ttC%1%2").arg(tag).arg(::getpid() % 1000);
}

bool lineControlsLocked(RunningApp& app) {
    const WindowControls& ui = app.ui();
    return !ui.ComPort->isEnabled() && !ui.BaudRate->isEnabled() && !ui.BTRescan->isEnabled() &&
           !ui.ComBits->isEnabled() && !ui.ComStopBits->isEnabled();
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void firstStartInEmptyDirectory();
    void quitDuringStartUpMessagesDropsTheRestAndSaves();
    void connectAndDisconnect();
    void oneAndAHalfStopBitsAreNamedForWhatTheLineSends_data();
    void oneAndAHalfStopBitsAreNamedForWhatTheLineSends();
    void refusals_data();
    void refusals();
    void secondOpenerIsRefused();
    void anEarlierHolderIsNamedAtConnect();
    void baudRateKeyFilter();
    void autoReconnectAndSendOnConnect();
    void unplugWithoutAutoConnectShowsTheLoss();
    void openPortButtonConnects();
    void openPortWindowIsCentredOnTheScreen();
};

void TestConnection::firstStartInEmptyDirectory() {
    RunningApp app;
    MainWindow& f = app.form();
    QCOMPARE(f.windowTitle(), QStringLiteral("Parvelo v2.25"));
    // The start-up ran to its end: the clock it starts last is running.
    QVERIFY(!app.ui().TextTime->text().isEmpty());
    // Both stores are new: each says so once, the macros first (they load with the main window).
    QCOMPARE(
        app.modal->messages,
        (QStringList{
            QStringLiteral("The problem is with the configuration file, it will be overwritten"),
            QStringLiteral("Additional configuration file problem. It will be overwritten.")}));
    QCOMPARE(QFileInfo(app.dir.filePath("AddCmd")).size(), 2753888);
    QCOMPARE(QFileInfo(app.dir.filePath("CmdConfig")).size(), 10258000);
    QCOMPARE(QFileInfo(app.dir.filePath("OldCmdList")).size(), 128000);
    QVERIFY(QFileInfo::exists(app.dir.filePath("CfgVexa")));
    QCOMPARE(app.ui().TimeOutAns->text(), QStringLiteral("TimeRX: 0"));
    QCOMPARE(app.ui().BTConnect->text(), QStringLiteral("Connect"));
    QVERIFY(lineControlsEnabled(app));
    // The auxiliary windows exist, hidden, in their order.
    QStringList order;
    for (QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isWindow())
            continue;
        order << w->objectName();
        QVERIFY(!w->isVisible());
    }
    QCOMPARE(order, (QStringList{"TFormEditHelpCmd", "TInfo", "TOpenPortError", "TForm7", "TForm8",
                                 "TDataSendLog", "TSettings", "TFormLogName", "TOpenLogFile",
                                 "PlotWindow", "ScriptWindow"}));
}

void TestConnection::quitDuringStartUpMessagesDropsTheRestAndSaves() {
    QTemporaryDir dir;
    auto host = std::make_unique<ScriptedModalHost>();
    ScriptedModalHost* modal = host.get();
    AppWindows windows(dir.path(), std::move(host));
    // Building the windows shows nothing; both stores' messages wait for the main window.
    QVERIFY(modal->messages.isEmpty());
    modal->onMessage = [&](const QString&) { windows.quit(); };
    windows.showStartupMessages();
    QCOMPARE(modal->messages,
             QStringList{QStringLiteral(
                 "The problem is with the configuration file, it will be overwritten")});
    // The shutdown ran: the settings file, created empty at start-up, holds its record.
    QCOMPARE(QFileInfo(dir.filePath("CfgVexa")).size(), 5172);
}

void TestConnection::connectAndDisconnect() {
    PtyDevice dev(linkName("a"));
    RunningApp app;
    WindowControls& ui = app.ui();
    ui.ComPort->setEditText(dev.portPath());
    ui.BaudRate->setEditText(QStringLiteral("250000"));
    ui.ComBits->setCurrentIndex(1); // 6 data bits
    ui.ComStopBits->setCurrentIndex(2);

    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Disconnect"));
    QVERIFY(partOf<ConnectionControl>(app.form()).isConnected());
    QVERIFY(app.form().portIsOpen());
    QCOMPARE(portColour(app), Colours::kGreen);
    QVERIFY(lineControlsLocked(app));
    QVERIFY(ui.BTConnect->isEnabled());
    QCOMPARE(dev.baudRate(), 250000);
    QCOMPARE(dev.stopBits(), 2);
    // A pseudo-terminal forces 8 data bits; what was asked for is what the port was given.
    QCOMPARE(app.form().session().openSettings().dataBits, 6);

    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Connect"));
    QVERIFY(!partOf<ConnectionControl>(app.form()).isConnected());
    QVERIFY(!app.form().portIsOpen());
    QCOMPARE(portColour(app), QApplication::palette(ui.ComPort).color(QPalette::Base));
    QVERIFY(lineControlsEnabled(app));
    QCOMPARE(app.modal->messages.size(), 2); // only the first-start notes
}

void TestConnection::oneAndAHalfStopBitsAreNamedForWhatTheLineSends_data() {
    QTest::addColumn<int>("bitsIndex");
    QTest::addColumn<int>("stopIndex");
    QTest::addColumn<QString>("hint");
    const QString note = QStringLiteral("StopBit: 1,5 stop bits exist only with 5 data bits: 2 "
                                        "stop bits are used with %1 data bits");
    QTest::newRow("1,5 at 8 bits") << 3 << 1 << note.arg(8);
    QTest::newRow("1,5 at 6 bits") << 1 << 1 << note.arg(6);
    QTest::newRow("1,5 at 5 bits") << 0 << 1 << "StopBit";
    QTest::newRow("2 at 8 bits") << 3 << 2 << "StopBit";
}

// The setting stays; the user learns once per open what the line does with it, in the
// stop-bits box's hint, with no message box to dismiss.
void TestConnection::oneAndAHalfStopBitsAreNamedForWhatTheLineSends() {
    QFETCH(int, bitsIndex);
    QFETCH(int, stopIndex);
    QFETCH(QString, hint);
    PtyDevice dev(linkName("h"));
    RunningApp app;
    WindowControls& ui = app.ui();
    ui.ComPort->setEditText(dev.portPath());
    ui.ComBits->setCurrentIndex(bitsIndex);
    ui.ComStopBits->setCurrentIndex(stopIndex);
    app.modal->messages.clear();
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(app.form().portIsOpen());
    QCOMPARE(ui.ComStopBits->toolTip(), hint);
    QCOMPARE(ui.ComStopBits->currentIndex(), stopIndex);
    QCOMPARE(dev.stopBits(), stopIndex == 0 ? 1 : 2);
    QVERIFY(app.modal->messages.isEmpty());
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QCOMPARE(ui.ComStopBits->toolTip(), QStringLiteral("StopBit"));
}

void TestConnection::refusals_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty port") << QString() << "9600"
                                << "Choose your port!";
    // The described text first, then what failed and why.
    QTest::newRow("missing path")
        << "/tmp/parvelo-missing-port"
        << "9600"
        << "Port open error\n/tmp/parvelo-missing-port: no such device (is it plugged in?)";
    QTest::newRow("not a serial device") << "/dev/null"
                                         << "9600"
                                         << "Port open error\n/dev/null: not a serial device";
    QTest::newRow("unknown name") << "ttyNOPE"
                                  << "9600"
                                  << "Port open error\n/dev/ttyNOPE: no such device (is it "
                                     "plugged in?)";
    QTest::newRow("empty baud") << "/tmp/x"
                                << ""
                                << "Baud rate must be a whole number!";
    QTest::newRow("pasted letters") << "/tmp/x"
                                    << "96o0"
                                    << "Baud rate must be a whole number!";
}

void TestConnection::refusals() {
    QFETCH(QString, port);
    QFETCH(QString, baud);
    QFETCH(QString, message);
    RunningApp app;
    app.modal->messages.clear();
    WindowControls& ui = app.ui();
    ui.ComPort->setEditText(port);
    ui.BaudRate->setEditText(baud);
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QCOMPARE(app.modal->messages, QStringList{message});
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Connect"));
    QVERIFY(lineControlsEnabled(app));
    QVERIFY(!app.form().portIsOpen());
}

void TestConnection::secondOpenerIsRefused() {
    PtyDevice dev(linkName("b"));
    RunningApp app;
    WindowControls& ui = app.ui();
    ui.ComPort->setEditText(dev.portPath());
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(app.form().portIsOpen());
    SerialLink other;
    LineSettings s;
    s.devicePath = dev.portPath();
    s.baudRate = 9600;
    QVERIFY(!other.open(s));

    // And the other way round: a port held elsewhere gives "Port open error".
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(other.open(s));
    app.modal->messages.clear();
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QCOMPARE(app.modal->messages,
             QStringList{QStringLiteral("Port open error\n%1: in use by another program "
                                        "(process %2)")
                             .arg(dev.portPath())
                             .arg(::getpid())});
    QVERIFY(lineControlsEnabled(app));
}

// A program that had the device open before Connect is not kept out by the exclusive open:
// the port opens, and the user is told who else reads from it.
void TestConnection::anEarlierHolderIsNamedAtConnect() {
    PtyDevice dev(linkName("h"));
    QProcess holder;
    holder.setStandardInputFile(dev.slavePath());
    holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(holder.waitForStarted());
    RunningApp app;
    WindowControls& ui = app.ui();
    ui.ComPort->setEditText(dev.portPath());
    app.modal->messages.clear();
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(app.form().portIsOpen());
    QCOMPARE(app.modal->messages.size(), 1);
    QVERIFY2(app.modal->messages.first().startsWith(
                 QStringLiteral("%1 is also open in sleep (process %2)")
                     .arg(dev.portPath())
                     .arg(holder.processId())),
             qPrintable(app.modal->messages.first()));
    holder.kill();
    holder.waitForFinished();

    // Nobody else: nothing is said.
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    app.modal->messages.clear();
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(app.form().portIsOpen());
    QCOMPARE(app.modal->messages, QStringList());
}

// Typed as a user types: the box is focused by a click and the keys go to whatever has
// the focus. The combo box hands keys to its line edit directly, past that edit's filters.
void TestConnection::baudRateKeyFilter() {
    RunningApp app;
    MainWindow& form = app.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QComboBox* baud = app.ui().BaudRate;
    baud->setEditText(QString());
    QTest::mouseClick(baud->lineEdit(), Qt::LeftButton);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused == baud || focused == baud->lineEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9600a-. Z;"));
    QCOMPARE(baud->currentText(), QStringLiteral("9600"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(baud->currentText(), QStringLiteral("960"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QCOMPARE(baud->currentText(), QStringLiteral("1960"));

    // Eight characters or more: red, and the port opens at 1200 baud.
    PtyDevice dev(linkName("k"));
    app.ui().ComPort->setEditText(dev.portPath());
    baud->setEditText(QStringLiteral("12345678"));
    QTest::mouseClick(app.ui().BTConnect, Qt::LeftButton);
    QVERIFY(form.portIsOpen());
    QCOMPARE(dev.baudRate(), 1200);
    QCOMPARE(Colours::inputBackground(baud), Colours::kRed);
    QTest::mouseClick(app.ui().BTConnect, Qt::LeftButton);

    // A key typed into the focused box takes the red away (Tab brings the focus back).
    app.ui().ComPort->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() == baud || QApplication::focusWidget() == baud->lineEdit());
    QCOMPARE(Colours::inputBackground(baud), Colours::kRed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QCOMPARE(Colours::inputBackground(baud), QApplication::palette(baud).color(QPalette::Base));
}

void TestConnection::autoReconnectAndSendOnConnect() {
    PtyDevice dev(linkName("r"));
    RunningApp app;
    WindowControls& ui = app.ui();
    ui.ComPort->setEditText(dev.portPath());
    ui.MainStrCmd->setText(QStringLiteral("HELLO"));
    ui.SendAsReconn->setChecked(true);
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(app.form().portIsOpen());
    QCOMPARE(dev.read(6, 1000), QByteArray("HELLO\r")); // send on connect by the user

    app.modal->messages.clear();
    QTest::mouseClick(ui.AutoConnect, Qt::LeftButton);
    QCOMPARE(app.modal->messages,
             QStringList{QStringLiteral(
                 "With AutoConnect enabled, some COM port drivers may have errors!")});
    QVERIFY(partOf<ConnectionControl>(app.form()).keeper().autoReconnect());

    dev.unplug();
    QVERIFY(waitUntil([&] { return portColour(app) == Colours::kYellow; }, 2500));
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Disconnect"));
    QVERIFY(lineControlsLocked(app));

    QVERIFY(dev.replug());
    QVERIFY(waitUntil([&] { return portColour(app) == Colours::kGreen; }, 2500));
    QElapsedTimer sinceReconnect;
    sinceReconnect.start();
    // The window keeps handling events during the settle time before the send.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QByteArray got;
    QVERIFY(waitUntil(
        [&] {
            got += dev.drain();
            return got.size() >= 6;
        },
        4000));
    QCOMPARE(got, QByteArray("HELLO\r"));
    QVERIFY2(sinceReconnect.elapsed() >= 1800,
             qPrintable(QString::number(sinceReconnect.elapsed())));
    QVERIFY(ticks >= 20);
}

void TestConnection::unplugWithoutAutoConnectShowsTheLoss() {
    PtyDevice dev(linkName("u"));
    RunningApp app;
    WindowControls& ui = app.ui();
    ui.ComPort->setEditText(dev.portPath());
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    dev.write("last words\r\n");
    QVERIFY(waitUntil([&] { return ui.liveLog->toPlainText().contains("last words"); }));
    dev.unplug();
    // The hung-up device is closed once (a tty that polls readable with nothing to read
    // would otherwise keep the event loop spinning) and the box says so in yellow; the
    // user's connection stays until he ends it, and nothing reconnects.
    QVERIFY(waitUntil([&] { return !app.form().portIsOpen(); }, 2000));
    QCOMPARE(portColour(app), Colours::kYellow);
    QTest::qWait(1200);
    QVERIFY(!app.form().portIsOpen());
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Disconnect"));
    QVERIFY(lineControlsLocked(app));
    QVERIFY(!partOf<ConnectionControl>(app.form()).keeper().autoReconnect());
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QCOMPARE(portColour(app), QApplication::palette(ui.ComPort).color(QPalette::Base));
    QVERIFY(lineControlsEnabled(app));
}

void TestConnection::openPortButtonConnects() {
    PtyDevice dev(linkName("o"));
    RunningApp app;
    WindowControls& ui = app.ui();
    ui.ComPort->setEditText(dev.portPath());
    ui.MainStrCmd->setText(QStringLiteral("AT"));
    bool wasVisibleHandled = false;
    app.modal->onDialog = [&](QDialog* d) {
        auto* w = qobject_cast<OpenPortWindow*>(d);
        if (!w)
            return int(QDialog::Rejected);
        wasVisibleHandled = true;
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        return w->result();
    };
    QTest::mouseClick(ui.ButtonSend, Qt::LeftButton);
    QVERIFY(wasVisibleHandled);
    QCOMPARE(app.modal->dialogsRun, QStringList{QStringLiteral("TOpenPortError")});
    QVERIFY(app.form().portIsOpen());
    QCOMPARE(ui.BTConnect->text(), QStringLiteral("Disconnect"));
    QVERIFY(!app.windows->openPortError()->isVisible());
    QCOMPARE(app.windows->openPortError()->result(), int(QDialog::Accepted));
}

// Not over the main window: in the middle of the screen that window is on.
void TestConnection::openPortWindowIsCentredOnTheScreen() {
    RunningApp app;
    MainWindow& form = app.form();
    form.show();
    form.move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPoint centre;
    app.modal->onDialog = [&](QDialog* d) {
        d->show();
        centre = d->geometry().center();
        d->reject();
        return d->result();
    };
    app.ui().MainStrCmd->setText(QStringLiteral("AT"));
    QTest::mouseClick(app.ui().ButtonSend, Qt::LeftButton);
    QCOMPARE(app.modal->dialogsRun, QStringList{QStringLiteral("TOpenPortError")});
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    // Centring rounds each way by up to a pixel and a half, the window's as the screen's.
    QVERIFY2(qAbs(centre.x() - screenCentre.x()) <= 2 && qAbs(centre.y() - screenCentre.y()) <= 2,
             qPrintable(QStringLiteral("centre %1,%2, screen centre %3,%4")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())));
}

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
