// Sending from the command list window to a pseudo-terminal device: row buttons, manual
// stepping, all lists, automatic runs with pauses, and the statistics line.
#include "CmdListKit.h"
#include "PtyDevice.h"

#include <QElapsedTimer>
#include <QLabel>

namespace {

// What the device received, each piece with the time it arrived.
struct Arrivals {
    PtyDevice& dev;
    QElapsedTimer clock;
    QByteArray all;
    QList<std::pair<qint64, QByteArray>> lines;

    explicit Arrivals(PtyDevice& device) : dev(device) { clock.start(); }
    // Collects until `line` has arrived; its arrival time, or -1.
    qint64 waitFor(const QByteArray& line, int timeoutMs = 3000) {
        qint64 at = -1;
        waitUntil(
            [&] {
                poll();
                for (const auto& [t, l] : lines)
                    if (l == line)
                        at = t;
                return at >= 0;
            },
            timeoutMs);
        return at;
    }
    void poll() {
        all += dev.drain();
        qsizetype end;
        while ((end = all.indexOf('\r')) >= 0) {
            lines.append({clock.elapsed(), all.left(end + 1)});
            all.remove(0, end + 1);
        }
    }
};

} // namespace

class CmdListSendTest : public QObject {
    Q_OBJECT
private slots:
    void manualStepsThroughAllRowsThenStops();
    void rowButtonSetsTheNextStep();
    void allListsWalkTheRange();
    void dataModeBelongsToTheList();
    void autoSendsWithTheRowsPauses();
    void autoWithoutRowsEndsAtOnce();
    void pausedRunResumesAfterTheTypedCountdown();
    void closedPortShowsTheErrorWindowAndStopsTheRun();
    void statisticsAfterReset();
};

void CmdListSendTest::manualStepsThroughAllRowsThenStops() {
    PtyDevice dev("/tmp/ttCLa");
    RunningApp app;
    QVERIFY(connectTo(app, dev));
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.box("CheckBox33")->click();
    for (int row = 1; row <= 32; ++row) {
        w.press();
        QCOMPARE(dev.read(1, 1000), QStringLiteral("Cmd_1_%1\r").arg(row).toLatin1());
    }
    w.press();
    QCOMPARE(app.modal->messages.last(), QString("The entire list of teams has been sent!"));
    QVERIFY(dev.read(1, 100).isEmpty());
    w.press();
    QCOMPARE(dev.read(1, 1000), QByteArray("Cmd_1_1\r"));
}

void CmdListSendTest::rowButtonSetsTheNextStep() {
    PtyDevice dev("/tmp/ttCLb");
    RunningApp app;
    QVERIFY(connectTo(app, dev));
    CmdListWindow w(app);
    QVERIFY(w.open());
    for (int row : {7, 8})
        w.enable(row)->click();
    w.button("Button7")->click();
    QCOMPARE(dev.read(1, 1000), QByteArray("Cmd_1_7\r"));
    QCOMPARE(Colours::inputBackground(w.cmd(7)), Colours::kGreen);
    w.press();
    QCOMPARE(dev.read(1, 1000), QByteArray("Cmd_1_8\r"));
    QCOMPARE(Colours::inputBackground(w.cmd(8)), Colours::kGreen);
    QCOMPARE(Colours::inputBackground(w.tail(7)), CmdListView::windowColour());
    QVERIFY(!w.button("Button9")->isEnabled());
}

void CmdListSendTest::allListsWalkTheRange() {
    PtyDevice dev("/tmp/ttCLc");
    RunningApp app;
    QVERIFY(connectTo(app, dev));
    CmdListWindow w(app);
    QVERIFY(w.open());
    for (int list = 3; list <= 5; ++list) {
        w.showList(list);
        w.enable(1)->click();
    }
    w.box("isAllList")->click();
    w.enter(w.line("LStart"), "3");
    w.enter(w.line("LEnd"), "5");
    w.showList(9);

    w.press(); // outside the range: list 3 first
    QCOMPARE(w.line("NumListEdit")->text(), QString("3"));
    for (const char* sent : {"Cmd_3_1\r", "Cmd_4_1\r", "Cmd_5_1\r"}) {
        if (QByteArray(sent) != "Cmd_3_1\r")
            w.press();
        QCOMPARE(dev.read(1, 1000), QByteArray(sent));
    }
    w.press();
    QCOMPARE(app.modal->messages.last(), QString("All team lists have been sent!"));
    QCOMPARE(w.line("NumListEdit")->text(), QString("5"));
    QVERIFY(dev.read(1, 100).isEmpty());
    w.press();
    QCOMPARE(dev.read(1, 1000), QByteArray("Cmd_5_1\r"));

    w.box("isRound")->click();
    const int messages = app.modal->messages.size();
    w.press();
    QCOMPARE(dev.read(1, 1000), QByteArray("Cmd_3_1\r"));
    QCOMPARE(w.line("NumListEdit")->text(), QString("3"));
    QCOMPARE(app.modal->messages.size(), messages);

    // Choosing Auto starts at the first list of the range and marks the move.
    w.showList(7);
    w.find<QRadioButton>("RBModeAuto")->click();
    QCOMPARE(w.line("NumListEdit")->text(), QString("3"));
    QCOMPARE(Colours::inputBackground(w.line("NameList")), Colours::kYellow);
}

void CmdListSendTest::dataModeBelongsToTheList() {
    PtyDevice dev("/tmp/ttCLi");
    RunningApp app;
    QVERIFY(connectTo(app, dev));
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.find<QRadioButton>("RBHEX")->click();
    w.enable(1)->click();
    w.enter(w.cmd(1), "41 54");
    w.button("Button1")->click();
    QCOMPARE(dev.read(3, 1000), QByteArray("AT\r"));

    w.showList(2);
    QVERIFY(w.find<QRadioButton>("RBASCII")->isChecked());
    w.showList(1);
    QVERIFY(w.find<QRadioButton>("RBHEX")->isChecked());
    QCOMPARE(w.form.store().list(1).HexMode(), 1);
    QCOMPARE(w.form.store().list(2).HexMode(), 0);
}

void CmdListSendTest::autoSendsWithTheRowsPauses() {
    PtyDevice dev("/tmp/ttCLd");
    RunningApp app;
    QVERIFY(connectTo(app, dev));
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.find<QRadioButton>("RBModeAuto")->click();
    w.enable(2)->click();
    w.enable(5)->click();
    QVERIFY(w.pause(2)->isEnabled() && !w.pause(3)->isEnabled());
    QVERIFY(!w.button("Button2")->isEnabled());
    w.enter(w.pause(2), "100");
    w.enter(w.pause(5), "300");

    Arrivals device(dev);
    const qsizetype messages = app.modal->messages.size();
    w.press();
    QCOMPARE(w.button("Button33")->text(), QString("||"));
    QVERIFY(!w.button("ListNext")->isEnabled());
    const qint64 row2 = device.waitFor("Cmd_1_2\r");
    QVERIFY(row2 >= 0);
    QVERIFY(w.line("Timeout")->isVisible());
    QCOMPARE(w.line("Timeout")->geometry(), w.pause(2)->geometry());
    const qint64 row5 = device.waitFor("Cmd_1_5\r");
    QVERIFY(row5 >= 0);
    QVERIFY2(row5 - row2 >= 90, qPrintable(QString::number(row5 - row2)));
    qint64 end = -1;
    QVERIFY(waitUntil([&] {
        end = device.clock.elapsed();
        return app.modal->messages.size() > messages;
    }));
    QCOMPARE(app.modal->messages.last(), QString("The whole list of the commands has been sent!"));
    QVERIFY2(end - row5 >= 290, qPrintable(QString::number(end - row5)));
    QCOMPARE(device.lines.size(), 2);
    QCOMPARE(w.button("Button33")->text(), QString(">"));
    QVERIFY(!w.line("Timeout")->isVisible());
    QVERIFY(!w.form.TimerSend().isActive());
}

void CmdListSendTest::autoWithoutRowsEndsAtOnce() {
    PtyDevice dev("/tmp/ttCLe");
    RunningApp app;
    QVERIFY(connectTo(app, dev));
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.find<QRadioButton>("RBModeAuto")->click();
    const qsizetype messages = app.modal->messages.size();
    w.press();
    QVERIFY(waitUntil([&] { return app.modal->messages.size() > messages; }));
    QCOMPARE(app.modal->messages.last(), QString("The whole list of the commands has been sent!"));
    QCOMPARE(w.button("Button33")->text(), QString(">"));
    QVERIFY(dev.read(1, 50).isEmpty());
}

void CmdListSendTest::pausedRunResumesAfterTheTypedCountdown() {
    PtyDevice dev("/tmp/ttCLf");
    RunningApp app;
    QVERIFY(connectTo(app, dev));
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.find<QRadioButton>("RBModeAuto")->click();
    w.enable(1)->click();
    w.enable(2)->click(); // both keep their pause of 1000 ms

    Arrivals device(dev);
    w.press();
    QVERIFY(device.waitFor("Cmd_1_1\r") >= 0);
    w.press(); // pause within the first second
    QCOMPARE(w.button("Button33")->text(), QString(">"));
    QLineEdit* timeout = w.line("Timeout");
    QVERIFY(timeout->isVisible());
    w.enter(timeout, "2000");
    const qint64 resumed = device.clock.elapsed();
    w.press();
    const qint64 row2 = device.waitFor("Cmd_1_2\r", 5000);
    QVERIFY(row2 >= 0);
    QVERIFY2(row2 - resumed >= 1900, qPrintable(QString::number(row2 - resumed)));
}

void CmdListSendTest::closedPortShowsTheErrorWindowAndStopsTheRun() {
    PtyDevice dev("/tmp/ttCLg");
    RunningApp app;
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.enable(1)->click();
    w.press();
    w.button("Button1")->click();
    QCOMPARE(app.modal->dialogsRun, QStringList({"TOpenPortError", "TOpenPortError"}));
    QCOMPARE(w.form.engine().SentCount(), 0);

    QVERIFY(connectTo(app, dev));
    w.find<QRadioButton>("RBModeAuto")->click();
    w.box("isRound")->click();
    Arrivals device(dev);
    w.press();
    QVERIFY(device.waitFor("Cmd_1_1\r") >= 0);
    QVERIFY(w.form.TimerSend().isActive());
    app.find<QPushButton>("BTConnect")->click(); // disconnect
    QVERIFY(!app.form().GetPortIsOpen());
    QVERIFY(!w.form.TimerSend().isActive());
    QCOMPARE(w.button("Button33")->text(), QString(">"));
    QVERIFY(w.button("ListNext")->isEnabled());
    QVERIFY(w.line("NumListEdit")->isEnabled());
}

void CmdListSendTest::statisticsAfterReset() {
    PtyDevice dev("/tmp/ttCLh");
    RunningApp app;
    QVERIFY(connectTo(app, dev));
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.box("CheckBox33")->click();
    for (int i = 0; i < 3; ++i) {
        w.press();
        dev.read(1, 1000);
    }
    QLabel* stat = w.find<QLabel>("StatText");
    QVERIFY(
        waitUntil([&] { return stat->text().startsWith("SendPacket: 3, FreqPacket: "); }, 3000));
    w.button("BTResetStat")->click();
    QVERIFY(waitUntil([&] { return stat->text() == "SendPacket: 0, FreqPacket: 0.000"; }, 3000));
}

QTEST_MAIN(CmdListSendTest)
#include "tst_cmdlistsend.moc"
