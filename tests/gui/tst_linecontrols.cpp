// DTR, RTS and "Send break" from the context menus of the port box and the connect button,
// and the lamps of the modem input lines, as a user meets them: on a pseudo-terminal, which
// has no lines at all, and on a port server that drives and reports them.
#include "GuiTestKit.h"
#include "PtyDevice.h"
#include "RestartKit.h"

#include "core/AppInfo.h"
#include "core/TelnetComPort.h"
#include "serial/DeviceLink.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Right-clicks the widget as the desktop reports it, and returns the menu that opened.
QMenu* openContextMenu(QWidget* w) {
    const QPoint pos = w->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &event);
    QMenu* menu = nullptr;
    waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    });
    return menu;
}

QAction* item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Chooses the item with the mouse, as a user does.
void choose(QMenu* menu, QAction* action) {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Opens a submenu with the mouse and chooses one of its items.
void chooseIn(QMenu* menu, const QString& submenu, const QString& text) {
    QAction* sub = item(menu, submenu);
    QVERIFY(sub && sub->menu() && sub->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sub).center());
    QVERIFY(waitUntil([&] { return sub->menu()->isVisible(); }));
    QAction* target = item(sub->menu(), text);
    QVERIFY(target);
    choose(sub->menu(), target);
}

// A control's hint as a screen reader hears it.
QString describedAs(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
}

// A lamp as a screen reader hears it: its name, what it says, and whether it is greyed.
struct LampReading {
    QString name;
    QString said;
    bool disabled;
};
LampReading readLamp(RunningApp& app, const char* objectName) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(app.find<QLabel>(objectName));
    return {a->text(QAccessible::Name), a->text(QAccessible::Description),
            bool(a->state().disabled)};
}

// A port server that speaks the COM port option, confirms every request and reports the
// modem lines when told to; it keeps the line control values it was sent.
class LineServer {
public:
    LineServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            m_client = m_server.nextPendingConnection();
            m_client->write(QByteArray::fromHex("fffd2c")); // DO COM-PORT-OPTION
            QObject::connect(m_client, &QTcpSocket::readyRead, [this] { answer(); });
        });
    }
    QString address() const {
        return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_server.serverPort());
    }
    void reportLineState(quint8 state) {
        const char notify[] = {'\xff', '\xfa', 44, 106, char(state), '\xff', '\xf0'};
        m_client->write(notify, sizeof notify);
    }
    void reportLines(quint8 lines) {
        const char notify[] = {'\xff', '\xfa', 44, 107, char(lines), '\xff', '\xf0'};
        m_client->write(notify, sizeof notify);
    }
    QList<quint8> controls; // SET-CONTROL values, in order
    quint8 parity = 0;      // the last SET-PARITY value

private:
    // Every request comes back as its answer (code + 100) with the same value.
    void answer() {
        m_in += m_client->readAll();
        for (qsizetype at; (at = m_in.indexOf(QByteArray::fromHex("fffa2c"))) >= 0;) {
            const qsizetype end = m_in.indexOf(QByteArray::fromHex("fff0"), at);
            if (end < 0)
                return;
            QByteArray reply = m_in.mid(at, end + 2 - at);
            const auto code = quint8(reply[3]);
            if (code == 5 && quint8(reply[4]) != TelnetComPort::kNoFlowControl)
                controls << quint8(reply[4]);
            if (code == 3)
                parity = quint8(reply[4]);
            reply[3] = char(code + 100);
            m_client->write(reply);
            m_in.remove(0, end + 2);
        }
    }
    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_in;
};

} // namespace

class TestLineControls : public QObject {
    Q_OBJECT
private slots:
    void aPseudoTerminalShowsWhyTheLinesAreOff();
    void aServerDrivesAndReportsTheLines();
    void aChosenFrameIsUsedShownAndKept();
    void lineErrorsAreCountedAndResetOrSaidUnknown();
};

void TestLineControls::aPseudoTerminalShowsWhyTheLinesAreOff() {
    PtyDevice dev;
    RunningApp app;
    WindowControls& ui = app.ui();
    const QStringList atStart = app.modal->messages; // a fresh working directory's notes

    // Before connecting, the port box's own menu keeps its edit items and has the lines,
    // disabled with the reason.
    ui.ComPort->setEditText(dev.portPath());
    QMenu* menu = openContextMenu(ui.ComPort->lineEdit());
    QVERIFY(menu);
    QVERIFY(menu->actions().size() > 4); // undo, cut, copy, paste … come first
    QAction* dtr = item(menu, QStringLiteral("DTR"));
    QVERIFY(dtr && !dtr->isEnabled());
    QVERIFY(item(menu, QStringLiteral("Connect to drive the lines")));
    menu->close();

    QVERIFY(connectTo(app, dev.portPath()));
    menu = openContextMenu(ui.BTConnect);
    QVERIFY(menu);
    dtr = item(menu, QStringLiteral("DTR"));
    QAction* rts = item(menu, QStringLiteral("RTS"));
    QVERIFY(dtr && rts);
    QVERIFY(!dtr->isEnabled() && !rts->isEnabled());
    QVERIFY2(dtr->toolTip().contains(QLatin1String("pseudo-terminal")), qPrintable(dtr->toolTip()));
    QVERIFY(item(menu, QStringLiteral("No DTR and RTS: a pseudo-terminal has no modem lines")));
    // The kernel takes a break on a pseudo-terminal; the port carries data after it.
    QAction* breakItem = item(menu, QStringLiteral("Send break"));
    QVERIFY(breakItem && breakItem->isEnabled());
    choose(menu, breakItem);
    QVERIFY(!menu->isVisible());
    QTest::qWait(300);
    QVERIFY(app.form().portIsOpen());
    QCOMPARE(app.modal->messages, atStart);

    for (const char* lamp : {"LampCTS", "LampDSR", "LampDCD", "LampRI"}) {
        const LampReading r = readLamp(app, lamp);
        QCOMPARE(r.said, QStringLiteral("not known: a pseudo-terminal has no modem lines"));
        QVERIFY(r.disabled);
    }
    QCOMPARE(readLamp(app, "LampDCD").name, QStringLiteral("DCD"));
}

void TestLineControls::aServerDrivesAndReportsTheLines() {
    LineServer server;
    RunningApp app;
    WindowControls& ui = app.ui();
    const QStringList atStart = app.modal->messages;
    ui.ComPort->setEditText(server.address());
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 10000));
    // Both lines off at the open, as on a local port.
    QVERIFY(waitUntil([&] { return server.controls.size() >= 2; }));
    QCOMPARE(server.controls, (QList<quint8>{TelnetComPort::kDtrOff, TelnetComPort::kRtsOff}));

    QMenu* menu = openContextMenu(ui.BTConnect);
    QVERIFY(menu);
    QAction* dtr = item(menu, QStringLiteral("DTR"));
    QVERIFY(dtr && dtr->isEnabled() && !dtr->isChecked());
    choose(menu, dtr);
    QVERIFY(waitUntil([&] { return server.controls.size() == 3; }));
    QCOMPARE(server.controls.last(), TelnetComPort::kDtrOn);
    QVERIFY(dtr->isChecked());

    menu = openContextMenu(ui.BTConnect);
    choose(menu, item(menu, QStringLiteral("Send break")));
    QVERIFY(waitUntil([&] { return server.controls.size() == 5; }));
    QCOMPARE(server.controls.mid(3),
             (QList<quint8>{TelnetComPort::kBreakOn, TelnetComPort::kBreakOff}));

    // A change of the lines reaches the lamps as it comes.
    server.reportLines(ModemLine::Cts | ModemLine::Dcd);
    QVERIFY(waitUntil([&] { return readLamp(app, "LampCTS").said == "on"; }));
    QCOMPARE(readLamp(app, "LampDCD").said, QStringLiteral("on"));
    QCOMPARE(readLamp(app, "LampDSR").said, QStringLiteral("off"));
    QCOMPARE(readLamp(app, "LampRI").said, QStringLiteral("off"));
    QVERIFY(!readLamp(app, "LampDSR").disabled);

    // Disconnected, nothing is known; the lines start off again at the next open.
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(!app.form().portIsOpen());
    QCOMPARE(readLamp(app, "LampCTS").said, QStringLiteral("not known: not connected"));
    QVERIFY(!dtr->isChecked());
    QCOMPARE(app.modal->messages, atStart);
}

// Even parity and RTS/CTS, chosen from the connect button's menu: sent at the next
// connect, shown in the title and the port box's hint, RTS left to the driver, locked while
// connected, and kept for the next start in the extra settings file only.
void TestLineControls::aChosenFrameIsUsedShownAndKept() {
    LineServer server;
    RunningApp app;
    WindowControls& ui = app.ui();
    const QStringList atStart = app.modal->messages;
    QCOMPARE(app.form().windowTitle(), AppInfo::windowTitle()); // the plain frame says nothing
    ui.ComPort->setEditText(server.address());

    chooseIn(openContextMenu(ui.BTConnect), QStringLiteral("Parity"), QStringLiteral("Even"));
    chooseIn(openContextMenu(ui.ComPort->lineEdit()), QStringLiteral("Flow control"),
             QStringLiteral("RTS/CTS"));
    QCOMPARE(app.form().windowTitle(), AppInfo::windowTitle() + QStringLiteral(" - 8E1 RTS/CTS"));
    QVERIFY2(describedAs(ui.ComPort).contains(QLatin1String("(frame 8E1 RTS/CTS)")),
             qPrintable(describedAs(ui.ComPort)));
    ui.ComStopBits->setCurrentIndex(2);
    QCOMPARE(app.form().windowTitle(), AppInfo::windowTitle() + QStringLiteral(" - 8E2 RTS/CTS"));

    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 10000));
    QCOMPARE(server.parity, TelnetComPort::kParityEven);
    QVERIFY(server.controls.contains(TelnetComPort::kHardwareFlowControl));
    QMenu* menu = openContextMenu(ui.BTConnect);
    QAction* rts = item(menu, QStringLiteral("RTS"));
    QVERIFY(rts && !rts->isEnabled());
    QVERIFY2(rts->toolTip().contains(QLatin1String("belongs to the driver")),
             qPrintable(rts->toolTip()));
    QVERIFY(item(menu, QStringLiteral("DTR"))->isEnabled());
    QVERIFY(!item(menu, QStringLiteral("Parity"))->isEnabled()); // locked while connected
    menu->close();
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(!app.form().portIsOpen());
    QCOMPARE(app.modal->messages, atStart);

    QSettings ini(app.dir.filePath(QStringLiteral("Parvelo.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value("Line/Parity").toString(), QStringLiteral("Even"));
    QCOMPARE(ini.value("Line/FlowControl").toString(), QStringLiteral("RTS/CTS"));
    restart(app);
    QCOMPARE(app.form().windowTitle(), AppInfo::windowTitle() + QStringLiteral(" - 8E2 RTS/CTS"));
    menu = openContextMenu(app.ui().BTConnect);
    QAction* parity = item(menu, QStringLiteral("Parity"));
    QVERIFY(parity && item(parity->menu(), QStringLiteral("Even"))->isChecked());
    menu->close();

    // Back to the plain frame: the title says nothing again.
    chooseIn(openContextMenu(app.ui().BTConnect), QStringLiteral("Parity"), QStringLiteral("None"));
    chooseIn(openContextMenu(app.ui().BTConnect), QStringLiteral("Flow control"),
             QStringLiteral("None"));
    QCOMPARE(app.form().windowTitle(), AppInfo::windowTitle());
}

void TestLineControls::lineErrorsAreCountedAndResetOrSaidUnknown() {
    LineServer server;
    RunningApp app;
    WindowControls& ui = app.ui();
    auto* errors = app.find<QLabel>("LineErrors");
    QCOMPARE(describedAs(errors), QStringLiteral("not known: not connected"));
    QVERIFY(!errors->isEnabled());

    ui.ComPort->setEditText(server.address());
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return app.form().portIsOpen(); }, 10000));
    server.reportLineState(TelnetComPort::kParityError | TelnetComPort::kFramingError);
    server.reportLineState(TelnetComPort::kParityError);
    QVERIFY(waitUntil([&] { return errors->text() == QLatin1String("F1 P2 O0 B0"); }));
    QCOMPARE(describedAs(errors), QStringLiteral("framing 1, parity 2, overrun 0, break 0"));
    QVERIFY(errors->isEnabled());
    QTest::mouseClick(app.find<QPushButton>("HSBt"), Qt::LeftButton);      // "Show stat"
    QTest::mouseClick(app.find<QPushButton>("BTClrStat"), Qt::LeftButton); // "R"
    QCOMPARE(errors->text(), QStringLiteral("F0 P0 O0 B0"));
    server.reportLineState(TelnetComPort::kBreakDetected);
    QVERIFY(waitUntil([&] { return errors->text() == QLatin1String("F0 P0 O0 B1"); }));
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);

    // A pseudo-terminal has no line to count on: greyed, with the reason.
    PtyDevice dev;
    QVERIFY(connectTo(app, dev.portPath()));
    QCOMPARE(describedAs(errors),
             QStringLiteral("not known: a pseudo-terminal has no line to count errors on"));
    QVERIFY(!errors->isEnabled());
}

QTEST_MAIN(TestLineControls)
#include "tst_linecontrols.moc"
