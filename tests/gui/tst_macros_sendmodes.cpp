// The send modes with and without a command file, against a device on a pseudo-terminal.
#include "MacroTestKit.h"
#include "OpenPortKit.h"
#include "transmit/CommandFileList.h"
#include "transmit/SendModes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

namespace {
// The file mixes CRLF and LF endings and puts a 300-character line between L1 and L2; the list
// keeps only the three short lines, so kL123 is what every mode is expected to send.
const QByteArray kThreeLines = "L1\r\n" + QByteArray(300, 'x') + "\r\nL2\nL3\n";
const QList<QByteArray> kL123 = {"L1", "L2", "L3"};

// Counts how often "All commands sent" was recorded in app.modal's messages, which the tests treat
// as the number of passes that reached the end of the file.
int allSentCount(const RunningApp& app) {
    return int(app.modal->messages.count(QStringLiteral("All commands sent")));
}

// Nothing reaches the device for a while.
bool staysQuiet(PtyDevice& dev, int ms = 250) {
    // The wait comes before the drain, so anything the device receives during the wait counts
    // against it; any output that was already buffered is counted too.
    QTest::qWait(ms);
    return dev.drain().isEmpty();
}
} // namespace

// Each slot makes its own PtyDevice under a distinct link name and its own RunningApp, so no test
// depends on another's state or order.
class TstMacrosSendModes : public QObject {
    Q_OBJECT

    static void loadFile(RunningApp& app, const QByteArray& content = kThreeLines) {
        // Writes the content into the app's directory and sets it as the file the next open dialog
        // returns; the click on ButtonReadFile then loads it into OldCmdList.
        app.modal->fileToOpen = writeFile(app, QStringLiteral("commands.txt"), content);
        app.find<QPushButton>("ButtonReadFile")->click();
    }

private slots:
    void manualStepsThroughTheFileAndStartsAgain() {
        PtyDevice dev(ptyLinkName("MS1"));
        RunningApp app;
        QVERIFY(connectTo(app, dev));
        loadFile(app);

        auto* list = app.find<QListWidget>("OldCmdList");
        auto* fileButton = app.find<QPushButton>("ButtonReadFile");
        QCOMPARE(fileButton->text(), QStringLiteral("Macros"));
        // The count of 3 shows the overlong line is dropped rather than cut, and both line endings
        // split lines alike.
        QCOMPARE(list->count(), 3); // the 300-character line is left out
        QVERIFY(list->isVisibleTo(&app.form()));
        QVERIFY(app.find<QPushButton>("SendStart")->isVisibleTo(&app.form()));
        QVERIFY(!app.find<QComboBox>("CBLists")->isVisibleTo(&app.form()));
        QVERIFY(app.find<QLabel>("STListName")->text().endsWith(QStringLiteral("commands.txt")));

        auto* start = app.find<QPushButton>("SendStart");
        for (const QByteArray& line : kL123) {
            start->click();
            QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{line});
        }
        // After L3 the fourth click sends nothing and reports the end once; the fifth click starts
        // again from L1.
        start->click();
        QCOMPARE(allSentCount(app), 1);
        QVERIFY(staysQuiet(dev));
        start->click();
        QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{"L1"});

        // The same button toggles back: pressed while it reads "Macros", it hides the file list
        // and shows the macro lists again.
        fileButton->click();
        QCOMPARE(fileButton->text(), QStringLiteral("Command file"));
        QVERIFY(!list->isVisibleTo(&app.form()));
        QVERIFY(app.find<QComboBox>("CBLists")->isVisibleTo(&app.form()));
        QVERIFY(app.find<QPushButton>("EditAllCmd")->isVisibleTo(&app.form()));
    }

    void periodicSendsEachLineOnceAndStops() {
        PtyDevice dev(ptyLinkName("MS2"));
        RunningApp app;
        QVERIFY(connectTo(app, dev));
        // The period is set before the file is loaded and the mode chosen, because choosing the
        // mode starts the timer at once.
        app.find<QLineEdit>("PeriodTX")->setText(QStringLiteral("40"));
        loadFile(app);
        app.find<QRadioButton>("RBPeriod")->click();
        QVERIFY(app.find<QCheckBox>("CiklSend")->isEnabled());

        QCOMPARE(collectCommands(dev, 3), kL123);
        QVERIFY(waitUntil([&] { return allSentCount(app) == 1; }));
        // Both the mode's own flag and the timer are checked, so the end of the file must stop
        // both of them.
        QVERIFY(!partOf<SendModes>(app.form()).TimerPeriodEnabled());
        QVERIFY(!app.timer("TimerPeriod").isActive());
        QVERIFY(staysQuiet(dev));

        app.find<QPushButton>("SendStart")->click(); // starts over from the first line
        QCOMPARE(collectCommands(dev, 3), kL123);
        QVERIFY(waitUntil([&] { return allSentCount(app) == 2; }));

        // Ticking "cyclic" on a silent line brings the stopped timer back by itself.
        QVERIFY(staysQuiet(dev));
        app.find<QCheckBox>("CiklSend")->setChecked(true);
        // Four lines, one full pass plus the wrap to L1, show that the cyclic setting now carries
        // on past the end of the file.
        QCOMPARE(collectCommands(dev, 4), (kL123 + QList<QByteArray>{"L1"}));
    }

    void periodicCyclicGoesRoundWithoutEnd() {
        PtyDevice dev(ptyLinkName("MS3"));
        RunningApp app;
        QVERIFY(connectTo(app, dev));
        app.find<QLineEdit>("PeriodTX")->setText(QStringLiteral("20"));
        loadFile(app);
        app.find<QRadioButton>("RBPeriod")->click();
        app.find<QCheckBox>("CiklSend")->setChecked(true);
        // Seven lines are two full passes and the start of a third; cyclic sending never reaches
        // the end, so no "All commands sent" is expected.
        QCOMPARE(collectCommands(dev, 7), (kL123 + kL123 + QList<QByteArray>{"L1"}));
        QCOMPARE(allSentCount(app), 0);

        // Another mode stops the sending; the timer stands still while it has nothing to do.
        app.find<QRadioButton>("RBManual")->click();
        QVERIFY(!app.timer("TimerPeriod").isActive());
        // Throws away what the cyclic run sent before the switch, so staysQuiet judges only what
        // comes after it.
        dev.drain();
        QVERIFY(staysQuiet(dev));
    }

    void periodicWithoutFileRepeatsTheConsoleLine() {
        PtyDevice dev(ptyLinkName("MS4"));
        RunningApp app;
        app.find<QLineEdit>("PeriodTX")->setText(QStringLiteral("20"));
        app.find<QLineEdit>("MainStrCmd")->setText(QStringLiteral("TICK"));
        app.find<QRadioButton>("RBPeriod")->click();
        // With the port closed the mode starts no timer and opens no dialog; connecting later
        // starts the repeats on its own.
        QVERIFY(
            !app.timer("TimerPeriod").isActive()); // port closed: nothing to do, no window either
        QVERIFY(connectTo(app, dev));
        QCOMPARE(collectCommands(dev, 3), (QList<QByteArray>{"TICK", "TICK", "TICK"}));
        QVERIFY(app.modal->dialogsRun.isEmpty());
    }

    // Rows give whether a file is loaded, whether cyclic is ticked, the commands expected in
    // order, and how many end messages are expected; 0 means the run must not finish.
    void afterAnsweringFollowsTheDevice_data() {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("cyclic");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::addColumn<int>("allSent");
        QTest::newRow("console line")
            << false << false << QList<QByteArray>{"PING", "PING", "PING", "PING"} << 0;
        QTest::newRow("file") << true << false << kL123 << 1;
        QTest::newRow("file, cyclic") << true << true << (kL123 + QList<QByteArray>{"L1"}) << 0;
    }
    void afterAnsweringFollowsTheDevice() {
        QFETCH(bool, withFile);
        QFETCH(bool, cyclic);
        QFETCH(QList<QByteArray>, expected);
        QFETCH(int, allSent);
        PtyDevice dev(ptyLinkName("MS5"));
        RunningApp app;
        QVERIFY(connectTo(app, dev));
        app.find<QLineEdit>("MainStrCmd")->setText(QStringLiteral("PING"));
        if (withFile)
            loadFile(app);
        app.find<QRadioButton>("RBAA")->click();
        app.find<QCheckBox>("CiklSend")->setChecked(cyclic);
        // With a file the run starts from SendStart; without one, ButtonSend sends the console
        // line.
        app.find<QPushButton>(withFile ? "SendStart" : "ButtonSend")->click();

        QList<QByteArray> got;
        // Each "OK" answer lets the next command go, so there is one answer per expected command;
        // without a file, PING is repeated after every answer.
        for (int i = 0; i < expected.size(); ++i) {
            got += collectCommands(dev, 1);
            dev.write("OK\r\n");
        }
        QCOMPARE(got, expected);
        // Only the plain file row finishes; the index then is back at 0, and the last answer
        // triggers nothing further.
        if (allSent) {
            QVERIFY(waitUntil([&] { return allSentCount(app) == allSent; }));
            QCOMPARE(partOf<CommandFileList>(app.form()).sequence().cmdIndex(), 0u);
            QVERIFY(staysQuiet(dev));
        }
    }

    void whenChoosingSendsAClickedMacroOrLine() {
        PtyDevice dev(ptyLinkName("MS6"));
        RunningApp app;
        QVERIFY(connectTo(app, dev));
        // The form is shown and exposed because the focus check and the mouse clicks on list rows
        // need a visible window.
        app.form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
        app.stores().macroStore.SetCmdData(1, 1, QStringLiteral("MACRO"));
        app.find<QRadioButton>("RBWC")->click();
        // In this mode SendStart is disabled; sending happens only through clicks on macro buttons
        // or file lines.
        QVERIFY(!app.find<QPushButton>("SendStart")->isEnabled());
        app.find<QPushButton>("Button1")->click();
        QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{"MACRO"});
        QVERIFY(app.find<QPushButton>("ButtonSend")->hasFocus());
        QCOMPARE(app.find<QLineEdit>("MainStrCmd")->text(), QString());

        loadFile(app);
        auto* list = app.find<QListWidget>("OldCmdList");
        // Clicks the centre of the row's rectangle inside the viewport, where the list widget
        // takes its mouse events.
        const auto clickLine = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
        };
        clickLine(1);
        QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{"L2"});
        // A clicked line is sent directly without moving the file's position, which stays at 0.
        QCOMPARE(partOf<CommandFileList>(app.form()).sequence().cmdIndex(), 0u);

        // In the other modes a click only copies the line into the console line.
        app.find<QRadioButton>("RBManual")->click();
        clickLine(2);
        QCOMPARE(app.find<QLineEdit>("MainStrCmd")->text(), QStringLiteral("L3"));
        QVERIFY(staysQuiet(dev));
    }

    // The file is loaded before connecting; with SendAsReconn ticked, the connection itself sends
    // L1, and SendStart then goes on with L2 rather than starting again.
    void sendOnConnectStartsTheFile() {
        PtyDevice dev(ptyLinkName("MS7"));
        RunningApp app;
        loadFile(app);
        app.find<QCheckBox>("SendAsReconn")->setChecked(true);
        QVERIFY(connectTo(app, dev));
        QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{"L1"});
        app.find<QPushButton>("SendStart")->click();
        QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{"L2"});
    }

    void periodKeepsOnlyDigits() {
        RunningApp app;
        auto* period = app.find<QLineEdit>("PeriodTX");
        period->clear();
        // keyClicks types one character at a time, so the filter acts on each keystroke: the
        // letter, minus and space are refused, leaving 123.
        QTest::keyClicks(period, QStringLiteral("1a2-3 "));
        QCOMPARE(period->text(), QStringLiteral("123"));
        QTest::keyClick(period, Qt::Key_Backspace);
        QCOMPARE(period->text(), QStringLiteral("12"));
    }

    // 5001 lines, one over the limit, end up as 5000 list items plus a "Large file!" message.
    void largeFileIsCutAt5000Lines() {
        RunningApp app;
        QByteArray content;
        for (int i = 1; i <= 5001; ++i)
            content += "C" + QByteArray::number(i) + "\n";
        loadFile(app, content);
        QCOMPARE(app.find<QListWidget>("OldCmdList")->count(), 5000);
        QVERIFY(app.modal->messages.contains(QStringLiteral("Large file!")));
    }

    void unreadableFileChangesNothing() {
        RunningApp app;
        app.modal->fileToOpen = app.dir.filePath(QStringLiteral("missing.txt"));
        const qsizetype before = app.modal->messages.size();
        app.find<QPushButton>("ButtonReadFile")->click();
        // Exactly one message is added, the error text for the missing file, and the button label
        // and loaded state stay as they were.
        QCOMPARE(app.modal->messages.size(), before + 1); // the system's error text
        QVERIFY(!app.modal->messages.last().isEmpty());
        QCOMPARE(app.find<QPushButton>("ButtonReadFile")->text(), QStringLiteral("Command file"));
        QVERIFY(!partOf<CommandFileList>(app.form()).isLoaded());
    }
};

QTEST_MAIN(TstMacrosSendModes)
#include "tst_macros_sendmodes.moc"
