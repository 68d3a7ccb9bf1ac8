// Sending from the command list window to a pseudo-terminal device: row buttons, manual
// stepping, all lists, automatic runs with pauses, and the statistics line.
#include "CmdListKit.h"
#include "PtyDevice.h"

#include <QElapsedTimer>
#include <QLabel>

namespace {

// What the device received, each piece with the time it arrived.
struct Arrivals {
    // all holds the bytes not yet ended by a carriage return. lines holds each complete piece
    // together with the elapsed milliseconds at which poll found it, not the moment the device
    // received it.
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
                // Every collected line is scanned on each poll, so a line that arrived before the
                // call is found at once. If a line repeats, the latest arrival time wins.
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
        // The data is split at each \r, and the \r stays on its piece. For example, "A\rB" gives
        // the line "A\r" and keeps "B" until its own \r comes.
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

// With all 32 rows ticked, each press sends the next row. The 33rd press reports the list as sent
// and sends nothing, and the press after it starts again at row 1.
void CmdListSendTest::manualStepsThroughAllRowsThenStops() {
    CmdListOnDevice t("/tmp/ttCLa");
    QVERIFY(t.start());
    t.w.box("CheckBox33")->click();
    for (int row = 1; row <= 32; ++row) {
        t.w.press();
        QCOMPARE(t.dev.read(1, 1000), QStringLiteral("Cmd_1_%1\r").arg(row).toLatin1());
    }
    t.w.press();
    QCOMPARE(t.app.modal->messages.last(), QString("The entire list of teams has been sent!"));
    QVERIFY(t.dev.read(1, 100).isEmpty());
    t.w.press();
    QCOMPARE(t.dev.read(1, 1000), QByteArray("Cmd_1_1\r"));
}

// The row button sends its row and makes the next ticked row, 8, the next manual step; the row
// just sent turns green. Row 9 is unticked, so its button stays disabled.
void CmdListSendTest::rowButtonSetsTheNextStep() {
    CmdListOnDevice t("/tmp/ttCLb");
    QVERIFY(t.start());
    for (int row : {7, 8})
        t.w.enable(row)->click();
    t.w.button("Button7")->click();
    QCOMPARE(t.dev.read(1, 1000), QByteArray("Cmd_1_7\r"));
    QCOMPARE(Colours::inputBackground(t.w.cmd(7)), Colours::kGreen);
    t.w.press();
    QCOMPARE(t.dev.read(1, 1000), QByteArray("Cmd_1_8\r"));
    QCOMPARE(Colours::inputBackground(t.w.cmd(8)), Colours::kGreen);
    QCOMPARE(Colours::inputBackground(t.w.tail(7)), CmdListView::windowColour());
    QVERIFY(!t.w.button("Button9")->isEnabled());
}

void CmdListSendTest::allListsWalkTheRange() {
    CmdListOnDevice t("/tmp/ttCLc");
    QVERIFY(t.start());
    for (int list = 3; list <= 5; ++list) {
        t.w.showList(list);
        t.w.enable(1)->click();
    }
    t.w.box("isAllList")->click();
    t.w.enter(t.w.line("LStart"), "3");
    t.w.enter(t.w.line("LEnd"), "5");
    t.w.showList(9);

    t.w.press(); // outside the range: list 3 first
    QCOMPARE(t.w.line("NumListEdit")->text(), QString("3"));
    for (const char* sent : {"Cmd_3_1\r", "Cmd_4_1\r", "Cmd_5_1\r"}) {
        if (QByteArray(sent) != "Cmd_3_1\r")
            t.w.press();
        QCOMPARE(t.dev.read(1, 1000), QByteArray(sent));
    }
    // Once list 5 is done, a further press reports that all lists were sent, stays on list 5 and
    // sends nothing. The press after that repeats list 5 from its first row.
    t.w.press();
    QCOMPARE(t.app.modal->messages.last(), QString("All team lists have been sent!"));
    QCOMPARE(t.w.line("NumListEdit")->text(), QString("5"));
    QVERIFY(t.dev.read(1, 100).isEmpty());
    t.w.press();
    QCOMPARE(t.dev.read(1, 1000), QByteArray("Cmd_5_1\r"));

    // With isRound ticked, passing the end of the range wraps back to list 3 without a message.
    t.w.box("isRound")->click();
    const int messages = t.app.modal->messages.size();
    t.w.press();
    QCOMPARE(t.dev.read(1, 1000), QByteArray("Cmd_3_1\r"));
    QCOMPARE(t.w.line("NumListEdit")->text(), QString("3"));
    QCOMPARE(t.app.modal->messages.size(), messages);

    // Choosing Auto starts at the first list of the range and marks the move.
    t.w.showList(7);
    t.w.find<QRadioButton>("RBModeAuto")->click();
    QCOMPARE(t.w.line("NumListEdit")->text(), QString("3"));
    QCOMPARE(Colours::inputBackground(t.w.line("NameList")), Colours::kYellow);
}

// In HEX mode the line "41 54" is sent as the bytes AT followed by the default tail, three bytes
// in all. The mode is stored per list, so list 2 keeps ASCII.
void CmdListSendTest::dataModeBelongsToTheList() {
    CmdListOnDevice t("/tmp/ttCLi");
    QVERIFY(t.start());
    t.w.find<QRadioButton>("RBHEX")->click();
    t.w.enable(1)->click();
    t.w.enter(t.w.cmd(1), "41 54");
    t.w.button("Button1")->click();
    QCOMPARE(t.dev.read(3, 1000), QByteArray("AT\r"));

    t.w.showList(2);
    QVERIFY(t.w.find<QRadioButton>("RBASCII")->isChecked());
    t.w.showList(1);
    QVERIFY(t.w.find<QRadioButton>("RBHEX")->isChecked());
    QCOMPARE(t.w.form.store().list(1).HexMode(), 1);
    QCOMPARE(t.w.form.store().list(2).HexMode(), 0);
}

// The gaps prove that each row's pause runs after that row is sent. Rows 2 and 5 arrive at least
// 90 ms apart, and the end message comes at least 290 ms after row 5. The 10 ms margins allow for
// timer and polling jitter.
void CmdListSendTest::autoSendsWithTheRowsPauses() {
    CmdListOnDevice t("/tmp/ttCLd");
    QVERIFY(t.start());
    t.w.find<QRadioButton>("RBModeAuto")->click();
    t.w.enable(2)->click();
    t.w.enable(5)->click();
    QVERIFY(t.w.pause(2)->isEnabled() && !t.w.pause(3)->isEnabled());
    QVERIFY(!t.w.button("Button2")->isEnabled());
    t.w.enter(t.w.pause(2), "100");
    t.w.enter(t.w.pause(5), "300");

    Arrivals device(t.dev);
    const qsizetype messages = t.app.modal->messages.size();
    t.w.press();
    // While the run goes, Button33 shows || and list navigation is disabled. It shows > again once
    // the run stops.
    QCOMPARE(t.w.button("Button33")->text(), QString("||"));
    QVERIFY(!t.w.button("ListNext")->isEnabled());
    const qint64 row2 = device.waitFor("Cmd_1_2\r");
    QVERIFY(row2 >= 0);
    QVERIFY(t.w.line("Timeout")->isVisible());
    // During the wait, the countdown line sits exactly over row 2's pause line.
    QCOMPARE(t.w.line("Timeout")->geometry(), t.w.pause(2)->geometry());
    const qint64 row5 = device.waitFor("Cmd_1_5\r");
    QVERIFY(row5 >= 0);
    QVERIFY2(row5 - row2 >= 90, qPrintable(QString::number(row5 - row2)));
    qint64 end = -1;
    QVERIFY(waitUntil([&] {
        end = device.clock.elapsed();
        return t.app.modal->messages.size() > messages;
    }));
    QCOMPARE(t.app.modal->messages.last(),
             QString("The whole list of the commands has been sent!"));
    QVERIFY2(end - row5 >= 290, qPrintable(QString::number(end - row5)));
    QCOMPARE(device.lines.size(), 2);
    QCOMPARE(t.w.button("Button33")->text(), QString(">"));
    QVERIFY(!t.w.line("Timeout")->isVisible());
    QVERIFY(!t.w.form.TimerSend().isActive());
}

void CmdListSendTest::autoWithoutRowsEndsAtOnce() {
    CmdListOnDevice t("/tmp/ttCLe");
    QVERIFY(t.start());
    t.w.find<QRadioButton>("RBModeAuto")->click();
    const qsizetype messages = t.app.modal->messages.size();
    t.w.press();
    QVERIFY(waitUntil([&] { return t.app.modal->messages.size() > messages; }));
    QCOMPARE(t.app.modal->messages.last(),
             QString("The whole list of the commands has been sent!"));
    QCOMPARE(t.w.button("Button33")->text(), QString(">"));
    QVERIFY(t.dev.read(1, 50).isEmpty());
}

// Pressing during the first pause stops the run. The 2000 typed into Timeout replaces what
// remained of the pause, so after resuming, row 2 must arrive at least 1900 ms later.
void CmdListSendTest::pausedRunResumesAfterTheTypedCountdown() {
    CmdListOnDevice t("/tmp/ttCLf");
    QVERIFY(t.start());
    t.w.find<QRadioButton>("RBModeAuto")->click();
    t.w.enable(1)->click();
    t.w.enable(2)->click(); // both keep their pause of 1000 ms

    Arrivals device(t.dev);
    t.w.press();
    QVERIFY(device.waitFor("Cmd_1_1\r") >= 0);
    t.w.press(); // pause within the first second
    QCOMPARE(t.w.button("Button33")->text(), QString(">"));
    QLineEdit* timeout = t.w.line("Timeout");
    QVERIFY(timeout->isVisible());
    t.w.enter(timeout, "2000");
    const qint64 resumed = device.clock.elapsed();
    t.w.press();
    const qint64 row2 = device.waitFor("Cmd_1_2\r", 5000);
    QVERIFY(row2 >= 0);
    QVERIFY2(row2 - resumed >= 1900, qPrintable(QString::number(row2 - resumed)));
}

// With no port open, both the press and the row button run the error window once each, and nothing
// is counted as sent. A cyclic Auto run is then stopped by disconnecting: the send timer stops,
// Button33 returns to > and list navigation is enabled again.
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
    QVERIFY(!app.form().portIsOpen());
    QVERIFY(!w.form.TimerSend().isActive());
    QCOMPARE(w.button("Button33")->text(), QString(">"));
    QVERIFY(w.button("ListNext")->isEnabled());
    QVERIFY(w.line("NumListEdit")->isEnabled());
}

// The statistics line is updated outside the presses, so both checks wait up to 3 s. After a
// reset, the frequency is shown with three decimals.
void CmdListSendTest::statisticsAfterReset() {
    CmdListOnDevice t("/tmp/ttCLh");
    QVERIFY(t.start());
    t.w.box("CheckBox33")->click();
    for (int i = 0; i < 3; ++i) {
        t.w.press();
        t.dev.read(1, 1000);
    }
    QLabel* stat = t.w.find<QLabel>("StatText");
    QVERIFY(
        waitUntil([&] { return stat->text().startsWith("SendPacket: 3, FreqPacket: "); }, 3000));
    t.w.button("BTResetStat")->click();
    QVERIFY(waitUntil([&] { return stat->text() == "SendPacket: 0, FreqPacket: 0.000"; }, 3000));
}

QTEST_MAIN(CmdListSendTest)
#include "tst_cmdlistsend.moc"
