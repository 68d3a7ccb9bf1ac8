// Sending and receiving through the real window against a pseudo-terminal device:
// the typical request, packet boundaries, and the log views around them.
#include "GuiTestKit.h"
#include "PtyDevice.h"
#include "ui/LogView.h"

#include "receive/LogViews.h"
#include "receive/Receiver.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

namespace {

// Builds the device before the window, because members start in declaration order, so the link
// path exists when it is typed in. They are torn down in reverse, so the window goes first. The
// constructor ends with a connect click, so a test using it starts after the port was asked to
// open.
struct Connected {
    PtyDevice dev;
    RunningApp app;
    // The link name joins the tag and the process id modulo 1000. For example, tag "q" with pid
    // 12345 gives /tmp/ttTq345, so each slot's device has its own path.
    explicit Connected(const char* tag)
        : dev(QStringLiteral("/tmp/ttT%1%2").arg(tag).arg(::getpid() % 1000)) {
        // The path and the rate go into the combo boxes' edit text, as a user would type them,
        // before the connect button is clicked.
        app.ui().ComPort->setEditText(dev.portPath());
        app.ui().BaudRate->setEditText(QStringLiteral("115200"));
        QTest::mouseClick(app.ui().BTConnect, Qt::LeftButton);
    }
    WindowControls& ui() { return app.ui(); }
    // Flushes the log views first, so text received but not yet painted is counted. Text that ends
    // with a newline leaves an empty last element, which the tests count: "AT\r" alone gives two
    // elements.
    QStringList mainLines() {
        partOf<LogViews>(app.form()).flushPending();
        return ui().liveLog->toPlainText().split(QLatin1Char('\n'));
    }
    // Same as mainLines, but for the companion view, where the tests expect the bytes in hex after
    // the same prefix.
    QStringList addLines() {
        partOf<LogViews>(app.form()).flushPending();
        return ui().liveCompanion->toPlainText().split(QLatin1Char('\n'));
    }
    // The session's count; the statistics labels follow at the next frame.
    bool waitRead(int packets, int ms = 3000) {
        // Compares with >=, so a count that already passed the target still ends the wait. It
        // returns false once ms runs out, which the callers turn into a failed QVERIFY.
        return waitUntil(
            [&] { return partOf<Receiver>(app.form()).statistics().rxPackets() >= packets; }, ms);
    }
};

// Matches a stamp such as 12:03:45:678: three two-digit fields and a three-digit last field. The
// backslashes are doubled because it is pasted into other patterns through arg().
const QString kTime = QStringLiteral("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d");

} // namespace

// Each slot builds its own window, and most build a device with their own tag, so no port or log
// carries over from one slot to the next.
class TestTraffic : public QObject {
    Q_OBJECT
private slots:
    void typicalRequest();
    void consoleKeys();
    void longCommandSentWholeButNotRemembered();
    void burstsJoinOrSplitByTimeout();
    void continuousStreamIsCutWithoutLoss();
    void packetOpenAtCloseIsLoggedAtTheClose();
    void everyByteValueIsShown();
    void filterOutAndCapt();
    void pauseAndResume();
    void additionalWindowsAndMonitorMode();
    void statisticsResetAndBounds();
    void timeoutArrows();
};

void TestTraffic::typicalRequest() {
    Connected c("q");
    WindowControls& ui = c.ui();
    QVERIFY(c.app.form().portIsOpen());
    ui.VisTime->setChecked(true);
    ui.CntBytesBox->setChecked(true);
    QTest::keyClicks(ui.MainStrCmd, QStringLiteral("AT"));
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Return);

    // Return appends a carriage return, so the device reads three bytes for two typed characters.
    QCOMPARE(c.dev.read(3), QByteArray("AT\r"));
    QCOMPARE(ui.MainStrCmd->text(), QString());
    QCOMPARE(ui.LSend->text(), QStringLiteral("Send: 1"));
    QCOMPARE(c.app.stores().history.slot(1), QByteArray("AT"));
    QStringList lines = c.mainLines();
    QCOMPARE(lines.size(), 2); // the carriage return starts a new line
    // The count in the line is 3 because it includes the carriage return.
    QVERIFY2(QRegularExpression(QStringLiteral("^ \\[ %1 > \\]  \\[ 3 \\] AT$").arg(kTime))
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    // Cutting the two text characters "AT" from the end leaves the stamp-and-count prefix. The
    // companion line must start with exactly that prefix, followed by each byte in hex with a
    // trailing space.
    const QString sentPrefix = lines[0].left(lines[0].size() - 2);
    QCOMPARE(c.addLines().first(), sentPrefix + QStringLiteral("41 54 0D "));

    // Four bytes give a count of 4. The closing "\r\n" ends the line, which is why lines[3] is
    // empty.
    c.dev.write(QByteArray("OK\r\n"));
    QVERIFY(c.waitRead(1));
    QTRY_COMPARE(ui.LRead->text(), QStringLiteral("Read: 1"));
    lines = c.mainLines();
    QCOMPARE(lines.size(), 4);
    QVERIFY2(QRegularExpression(QStringLiteral("^ \\[ %1 < \\]  \\[ 4 \\] OK$").arg(kTime))
                 .match(lines[2])
                 .hasMatch(),
             qPrintable(lines[2]));
    QCOMPARE(lines[3], QString());
    const QString rxPrefix = lines[2].left(lines[2].size() - 2);
    QCOMPARE(c.addLines()[1], rxPrefix + QStringLiteral("4F 4B 0D 0A "));
    // The totals label adds up bytes, not packets: the 3 sent and the 4 received.
    QVERIFY(waitUntil([&] { return ui.StaticText3->text() == QStringLiteral("TX: 3 RX: 4"); }));
    // With a single received packet there is no gap to measure yet, so the label keeps NA. The two
    // spaces before NA are part of the text.
    QCOMPARE(ui.MinTimeWait->text(), QStringLiteral("MIN_T_W:  NA"));
}

void TestTraffic::consoleKeys() {
    Connected c("k");
    WindowControls& ui = c.ui();
    ui.MainStrCmd->setText(QStringLiteral("PING"));
    // The device reads each command before the next is sent.
    for (int i = 0; i < 2; ++i) {
        // Ctrl+Return sends but keeps the line's text, which lets the same command go twice.
        QTest::keyClick(ui.MainStrCmd, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(ui.MainStrCmd->text(), QStringLiteral("PING"));
        QCOMPARE(c.dev.read(5), QByteArray("PING\r"));
    }
    // The Send button also keeps the text; only a plain Return clears it, as typicalRequest shows.
    QTest::mouseClick(ui.ButtonSend, Qt::LeftButton);
    QCOMPARE(c.dev.read(5), QByteArray("PING\r"));
    QCOMPARE(ui.MainStrCmd->text(), QStringLiteral("PING"));
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Escape);
    QCOMPARE(ui.MainStrCmd->text(), QString());
    // An empty console line with the port open: nothing at all.
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Return);
    QCOMPARE(c.dev.read(1, 200), QByteArray());
    QVERIFY(c.app.modal->dialogsRun.isEmpty());
    // Two Ctrl+Return sends plus one button send make 3; the empty Return adds nothing.
    QCOMPARE(ui.LSend->text(), QStringLiteral("Send: 3"));

    // Port closed: the port-open-error window, and the line keeps its text.
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    ui.MainStrCmd->setText(QStringLiteral("X"));
    QTest::keyClick(ui.MainStrCmd, Qt::Key_Return);
    QCOMPARE(c.app.modal->dialogsRun, QStringList{QStringLiteral("TOpenPortError")});
    QCOMPARE(ui.MainStrCmd->text(), QStringLiteral("X"));
    QCOMPARE(ui.LSend->text(), QStringLiteral("Send: 3"));
}

void TestTraffic::longCommandSentWholeButNotRemembered() {
    Connected c("l");
    const QString longCmd(3000, QLatin1Char('Z'));
    c.ui().MainStrCmd->setText(longCmd);
    QTest::mouseClick(c.ui().ButtonSend, Qt::LeftButton);
    // All 3001 bytes, the command and its carriage return, must arrive in one piece, even though
    // the command is not kept in history.
    QCOMPARE(c.dev.read(3001, 2000), longCmd.toLatin1() + '\r');
    c.ui().MainStrCmd->setText(QString(255, QLatin1Char('Y')));
    QTest::mouseClick(c.ui().ButtonSend, Qt::LeftButton);
    QCOMPARE(c.dev.read(256, 2000).size(), 256);
    // Even the 255-character command leaves history slot 1 empty.
    QCOMPARE(c.app.stores().history.slot(1), QByteArray());
}

void TestTraffic::burstsJoinOrSplitByTimeout() {
    Connected c("b");
    // With a timeout of 100, the 50 ms gap between "AB" and "CD" joins them into one packet. The
    // qWait(250) then shows that no second packet was counted late.
    partOf<Receiver>(c.app.form()).setTimeRx(100);
    c.dev.write("AB");
    QTest::qWait(50);
    c.dev.write("CD");
    QVERIFY(c.waitRead(1));
    QTest::qWait(250);
    QCOMPARE(partOf<Receiver>(c.app.form()).statistics().rxPackets(), 1LL);
    QCOMPARE(c.mainLines().first(), QStringLiteral("ABCD"));

    c.dev.write("EF");
    // A 150 ms gap is longer than the timeout, so "EF" and "GH" become packets 2 and 3. mid(1, 2)
    // skips the "ABCD" line.
    QTest::qWait(150);
    c.dev.write("GH");
    QVERIFY(c.waitRead(3));
    QCOMPARE(c.mainLines().mid(1, 2), (QStringList{"EF", "GH"}));
    // The gap between the packets is measured from the second packet on.
    QTRY_VERIFY(c.app.ui().MinTimeWait->text() != QStringLiteral("MIN_T_W:  NA"));
}

void TestTraffic::packetOpenAtCloseIsLoggedAtTheClose() {
    Connected c("w");
    WindowControls& ui = c.ui();
    // A timeout of 300 keeps "XY" an open packet when the port closes. Waiting on rxBytes rather
    // than on packets makes sure the bytes arrived before the close.
    partOf<Receiver>(c.app.form()).setTimeRx(300);
    ui.RBAA->setChecked(true);
    // Messages shown before this point, during the connect, are left out of the later comparison.
    const qsizetype messagesBefore = c.app.modal->messages.size();
    c.dev.write("XY");
    QVERIFY(waitUntil([&] { return c.app.form().session().rxBytes() == 2; }));
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(!c.app.form().portIsOpen());
    // The device's last bytes are shown at once, and no after-answer send asks for the
    // port to be opened.
    QCOMPARE(partOf<Receiver>(c.app.form()).statistics().rxPackets(), 1LL);
    QCOMPARE(c.mainLines().first(), QStringLiteral("XY"));
    // Waits longer than the 300 timeout, so a packet timer still running after the close would
    // have had time to act.
    QTest::qWait(500);
    QCOMPARE(c.app.modal->messages.size(), messagesBefore);
    QVERIFY(c.app.modal->dialogsRun.isEmpty());

    // Nothing of it comes again after the next open.
    ui.RBManual->setChecked(true);
    QTest::mouseClick(ui.BTConnect, Qt::LeftButton);
    QVERIFY(c.app.form().portIsOpen());
    // Waits past the timeout once more after reopening. The count stays 1, so the bytes closed
    // earlier are not counted a second time.
    QTest::qWait(400);
    QCOMPARE(partOf<Receiver>(c.app.form()).statistics().rxPackets(), 1LL);
}

void TestTraffic::continuousStreamIsCutWithoutLoss() {
    Connected c("s");
    QVERIFY(c.app.form().portIsOpen());
    // A timeout of 2000 means no pause in the stream ends a packet. Any split seen here must come
    // from the amount received.
    partOf<Receiver>(c.app.form()).setTimeRx(2000);
    c.ui().CntBytesBox->setChecked(true);
    QByteArray stream;
    // The repeating a-to-z pattern makes any lost, doubled or reordered byte show up when the
    // pieces are joined again.
    for (int i = 0; i < 150000; ++i)
        stream.append(char('a' + i % 26));
    // The callback runs the event loop for up to 5 ms each time it is called, so the window can
    // read the port while this thread writes.
    QVERIFY(c.dev.write(stream, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }));
    QVERIFY(c.waitRead(3, 6000));
    const QStringList lines = c.mainLines();
    QString joined;
    QList<int> sizes;
    // No stamp is turned on, so each line is just the count and the text. For example, two packets
    // of 65536 bytes would leave 18928 bytes for the third.
    QRegularExpression re(QStringLiteral("^ \\[ (\\d+) \\] (.*)$"));
    for (const QString& line : lines) {
        auto m = re.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line.left(40)));
        sizes << m.captured(1).toInt();
        joined += m.captured(2);
    }
    QCOMPARE(joined.toLatin1(), stream);
    QCOMPARE(sizes.size(), 3);
    for (int i = 0; i < 2; ++i)
        QVERIFY2(sizes[i] > 60000 && sizes[i] <= 65536, qPrintable(QString::number(sizes[i])));
}

void TestTraffic::everyByteValueIsShown() {
    Connected c("v");
    c.ui().CntBytesBox->setChecked(true);
    c.ui().VisTime->setChecked(true);
    // The NUL byte appears as <NULL>, CR LF ends the line, and "B" starts the next line with no
    // prefix. The count of 5 includes all of them.
    c.dev.write(QByteArray("\x41\x00\x0D\x0A\x42", 5));
    QVERIFY(c.waitRead(1));
    QStringList lines = c.mainLines();
    QVERIFY2(QRegularExpression(QStringLiteral("^ \\[ %1 < \\]  \\[ 5 \\] A<NULL>$").arg(kTime))
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("B"));
    QVERIFY(c.addLines()[0].endsWith(QStringLiteral(" [ 5 ] 41 00 0D 0A 42 ")));

    // Only line feeds: nothing logged, but the bytes are counted.
    c.dev.write(QByteArray("\n\n\n"));
    QTest::qWait(200);
    QCOMPARE(partOf<Receiver>(c.app.form()).statistics().rxPackets(), 1LL);
    QCOMPARE(c.app.form().session().rxBytes(), 8);

    // The upper half arrives as the code page's letters.
    c.ui().CntBytesBox->setChecked(false);
    c.ui().VisTime->setChecked(false);
    c.dev.write(QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\x88"));
    // waitRead(2), not 3, because the line-feed-only burst did not count as a packet.
    QVERIFY(c.waitRead(2));
    QCOMPARE(c.mainLines().last(), QStringLiteral("Привет€"));
}

void TestTraffic::filterOutAndCapt() {
    Connected c("f");
    WindowControls& ui = c.ui();
    partOf<Receiver>(c.app.form()).setTimeRx(20);
    // The filter is case-sensitive: "err 3" is dropped from the log, but the Read label still
    // counts all three packets.
    ui.FiltrLog->setText(QStringLiteral("ERR"));
    auto answer = [&](const QByteArray& text, int n) {
        c.dev.write(text);
        QVERIFY(c.waitRead(n));
    };
    answer("ok 1", 1);
    answer("ERR 2", 2);
    answer("err 3", 3);
    QCOMPARE(c.mainLines(), QStringList{QStringLiteral("ERR 2")});
    QTRY_COMPARE(ui.LRead->text(), QStringLiteral("Read: 3"));

    // The time stamp is part of what the filter sees.
    ui.BTLog->click();
    ui.VisTime->setChecked(true);
    // The stamp of a received line contains "<", so this filter keeps the line, and the log holds
    // only that one line.
    ui.FiltrLog->setText(QStringLiteral("<"));
    answer("x", 4);
    QCOMPARE(c.mainLines().size(), 1);

    ui.VisTime->setChecked(false);
    ui.BTLog->click();
    ui.FiltrLog->setText(QStringLiteral("ERR"));
    // With RBCapt and "ERR", the first matching packet pauses the view. The paused log holds what
    // came up to and including that packet, then the STOP marker. The live log, which is not
    // filtered in this mode, keeps receiving.
    ui.RBCapt->click();
    answer("a", 5);
    answer("b ERR", 6);
    QVERIFY(partOf<LogViews>(c.app.form()).isPaused());
    answer("c ERR", 7);
    QCOMPARE(ui.pausedLog->toPlainText(), QStringLiteral("a\nb ERR\n\n>>>>>>>>>> STOP <<<<<<<<<<"));
    QCOMPARE(c.mainLines(), (QStringList{"a", "b ERR", "c ERR"}));
}

void TestTraffic::pauseAndResume() {
    Connected c("p");
    WindowControls& ui = c.ui();
    partOf<Receiver>(c.app.form()).setTimeRx(10);
    c.dev.write("before");
    QVERIFY(c.waitRead(1));
    // While paused, the button reads ">", AddWindow is disabled, and the paused views take the
    // place of the live ones. The paused companion holds the hex of "before" plus the marker.
    ui.StartStop->click();
    QCOMPARE(ui.StartStop->text(), QStringLiteral(">"));
    QVERIFY(!ui.AddWindow->isEnabled());
    QVERIFY(ui.pausedLog->isVisibleTo(&c.app.form()) && !ui.liveLog->isVisibleTo(&c.app.form()));
    QCOMPARE(ui.pausedCompanion->toPlainText(),
             QStringLiteral("62 65 66 6F 72 65 \n\n>>>>>>>>>> STOP <<<<<<<<<<"));
    for (int i = 0; i < 10; ++i) {
        c.dev.write(QByteArray::number(i));
        // Packets that arrive during the pause still go into the live log, so after resuming it
        // holds 1 + 10 = 11 lines.
        QVERIFY(c.waitRead(2 + i));
    }
    ui.StartStop->click();
    QCOMPARE(ui.StartStop->text(), QStringLiteral("||"));
    QVERIFY(!ui.pausedLog->isVisibleTo(&c.app.form()) && ui.liveLog->isVisibleTo(&c.app.form()));
    QCOMPARE(c.mainLines().size(), 11);
}

void TestTraffic::additionalWindowsAndMonitorMode() {
    RunningApp app;
    WindowControls& ui = app.ui();
    QWidget* form = &app.form();
    // The log's widths follow the window's width; start-up fitted it to the test screen.
    form->resize(946, 731);
    QCOMPARE(ui.liveLog->width(), 937);
    ui.AddWindow->click();
    QCOMPARE(ui.liveLog->width(), 468);
    QCOMPARE(ui.liveCompanion->width(), 468);
    QCOMPARE(ui.liveCompanion->x(), ui.liveLog->x() + 468 + 4);
    QVERIFY(ui.liveCompanion->isVisibleTo(form));
    QVERIFY(ui.AddWindow->font().bold() && ui.AddWindow->font().underline());
    ui.AddWindow->click();
    QCOMPARE(ui.liveLog->width(), 937);
    QVERIFY(!ui.liveCompanion->isVisibleTo(form));

    const int h = ui.liveLog->height();
    ui.MonDialog->click();
    QCOMPARE(ui.MonDialog->text(), QStringLiteral("D"));
    QVERIFY(!ui.LogPanel->isVisibleTo(form) && !ui.MainPanel->isVisibleTo(form));
    // Monitor mode hides both panels and the log grows by 324 (27 + 297). A double-click on the
    // log's viewport returns to the normal layout and height.
    QCOMPARE(ui.liveLog->height(), h + 27 + 297);
    QTest::mouseDClick(ui.liveLog->viewport(), Qt::LeftButton);
    QCOMPARE(ui.MonDialog->text(), QStringLiteral("M"));
    QCOMPARE(ui.liveLog->height(), h);
    QVERIFY(ui.LogPanel->isVisibleTo(form) && ui.MainPanel->isVisibleTo(form));
    QCOMPARE(ui.liveLog->toolTip(), QString());
}

void TestTraffic::statisticsResetAndBounds() {
    Connected c("r");
    WindowControls& ui = c.ui();
    partOf<Receiver>(c.app.form()).setTimeRx(10);
    ui.MainStrCmd->setText(QStringLiteral("Q"));
    ui.ButtonSend->click();
    // Two answers 30 ms apart after one send give the wait statistics a value, so the reset below
    // has something to clear.
    for (int i = 1; i <= 2; ++i) {
        c.dev.write("x");
        QVERIFY(c.waitRead(i));
        QTest::qWait(30);
    }
    QTRY_VERIFY(ui.MaxTimeWait->text() != QStringLiteral("MAX_T_W: NA"));
    ui.HSBt->click();
    QVERIFY(ui.PStats->isVisibleTo(&c.app.form()));
    QCOMPARE(ui.HSBt->text(), QStringLiteral("Show help"));
    // BTClrStat resets the wait times and the Read and Send counters. The byte totals are reset
    // separately, by BTResetCnt.
    ui.BTClrStat->click();
    QCOMPARE(ui.MinTimeWait->text(), QStringLiteral("MIN_T_W:  NA"));
    QCOMPARE(ui.MaxTimeWait->text(), QStringLiteral("MAX_T_W: NA"));
    QCOMPARE(ui.LRead->text(), QStringLiteral("Read: 0"));
    QCOMPARE(ui.LSend->text(), QStringLiteral("Send: 0"));
    ui.ButtonSend->click();
    QCOMPARE(ui.LSend->text(), QStringLiteral("Send: 1"));
    ui.BTResetCnt->click();
    QCOMPARE(ui.StaticText3->text(), QStringLiteral("TX: 0 RX: 0"));

    // Bounds of the live windows: as packets are shown, and before a send.
    QVERIFY(!c.mainLines().isEmpty());
    // Raises the view's received count above its bound. The next packet clears the live view, the
    // count drops to 0, and the log is left holding a single empty string.
    partOf<LogViews>(c.app.form()).countReceived(1500000);
    c.dev.write("over the bound");
    QVERIFY(waitUntil([&] { return partOf<LogViews>(c.app.form()).receivedChars() == 0; }, 1000));
    QCOMPARE(c.mainLines(), QStringList{QString()});
    ui.ButtonSend->click();
    // This time the count is over the bound before a send. The send clears the view and then
    // writes its own line, which leaves 2 elements.
    partOf<LogViews>(c.app.form()).countReceived(1000001);
    ui.ButtonSend->click();
    QCOMPARE(c.mainLines().size(), 2); // cleared before the send, then its own line
}

void TestTraffic::timeoutArrows() {
    RunningApp app;
    WindowControls& ui = app.ui();
    Receiver& rx = partOf<Receiver>(app.form());
    // The arrows move to set values: 95 goes up to 100, then down to 50. From 1, down reaches 0
    // and stays there.
    rx.setTimeRx(95);
    rx.TimeOutRxClick(true);
    QCOMPARE(ui.TimeOutAns->text(), QStringLiteral("TimeRX: 100"));
    rx.TimeOutRxClick(false);
    QCOMPARE(ui.TimeOutAns->text(), QStringLiteral("TimeRX: 50"));
    // The background is yellow at 50 but not at 0.
    QCOMPARE(ui.TimeOutAns->palette().color(QPalette::Window), QColor(255, 255, 0));
    rx.setTimeRx(1);
    rx.TimeOutRxClick(false);
    QCOMPARE(ui.TimeOutAns->text(), QStringLiteral("TimeRX: 0"));
    rx.TimeOutRxClick(false);
    QCOMPARE(ui.TimeOutAns->text(), QStringLiteral("TimeRX: 0"));
    QVERIFY(ui.TimeOutAns->palette().color(QPalette::Window) != QColor(255, 255, 0));
}

// Creates the application object that the widgets need and runs each private slot in declaration
// order.
QTEST_MAIN(TestTraffic)
#include "tst_traffic.moc"
