// The history popup under the console line and the tail line with its template list.
#include "core/CmdHistory.h"
#include "MacroTestKit.h"
#include "OpenPortKit.h"
#include "session/Session.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

namespace {
// Collects the list's rows as text in row order, so one comparison checks both which entries are
// shown and their order.
QStringList items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}
} // namespace

class TstMacrosConsole : public QObject {
    Q_OBJECT

    static void showActive(RunningApp& app) {
        app.form().show();
        app.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.form()));
    }

private slots:
    void historyPopupListsMatchingCommandsMostRecentFirst() {
        // The lambda gets the app's directory before the app starts, so the history file is
        // already there when the console loads it; "01 02" is recorded last.
        RunningApp app([](const QString& dir) {
            CmdHistory h;
            for (const char* c : {"01 FF", "10 20", "01 02"})
                h.record(c);
            QVERIFY(writeFile(dir + QStringLiteral("/OldCmdList"), h.toFileBytes()));
        });
        showActive(app);
        auto* console = app.find<QLineEdit>("MainStrCmd");
        auto* popup = app.find<QListWidget>("FastOldCmd");

        console->setFocus();
        console->setText(QStringLiteral("01"));
        // With "01" typed, Down opens the popup and moves focus into it, listing only entries that
        // start with the console text, newest first: "10 20" is left out and "01 02" comes before
        // "01 FF".
        QTest::keyClick(console, Qt::Key_Down);
        QVERIFY(popup->isVisible());
        QVERIFY(popup->hasFocus());
        QCOMPARE(items(popup), (QStringList{"01 02", "01 FF"}));

        // Enter with nothing selected does nothing; with a selection the line takes it.
        QTest::keyClick(popup, Qt::Key_Return);
        QVERIFY(popup->isVisible());
        // Row 1 is "01 FF", the older match, so the console ends up with an entry other than the
        // first.
        popup->setCurrentRow(1);
        QTest::keyClick(popup, Qt::Key_Return);
        QVERIFY(!popup->isVisible());
        QCOMPARE(console->text(), QStringLiteral("01 FF"));
        QVERIFY(console->hasFocus());

        console->clear();
        // An empty console matches every entry, giving all three in reverse order of recording.
        QTest::keyClick(console, Qt::Key_Down);
        QCOMPARE(items(popup), (QStringList{"01 02", "10 20", "01 FF"}));
        // Esc closes the popup without touching the console line.
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QCOMPARE(console->text(), QString());

        // Leaving the popup for another control closes it.
        QTest::keyClick(console, Qt::Key_Down);
        // Focus moves to the tail line while the popup is still open.
        app.find<QLineEdit>("AddStrCmd")->setFocus();
        QVERIFY(!popup->isVisible());
    }

    // Whatever command is sent, a checksum in the tail is that of the console line, read
    // in the window's data mode.
    void checksumIsThatOfTheConsoleLine_data() {
        QTest::addColumn<QString>("console");
        QTest::addColumn<bool>("windowHex");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("expected");
        // "AB" sums to 0x41 + 0x42 = 0x83, which is what follows "XYZ"; a sum over "XYZ" itself
        // would give another value, so the row shows which bytes are summed.
        QTest::newRow("ASCII console")
            << "AB" << false << QByteArray("[SUM_8(0..n)]$0D") << QByteArray("XYZ83");
        // With nothing in the console the sum is 0, and FF minus 0 is FF.
        QTest::newRow("empty console")
            << "" << false << QByteArray("[FF - SUM_8(0..n)]$0D") << QByteArray("XYZFF");
        // In hex mode the console text is read as the bytes 01, 02 and 04, whose XOR is 07; the
        // result is still appended as ASCII text.
        QTest::newRow("HEX console, ASCII send")
            << "01 02 04" << true << QByteArray("[XOR_8 (0..n)]$0D") << QByteArray("XYZ07");
    }
    void checksumIsThatOfTheConsoleLine() {
        QFETCH(QString, console);
        QFETCH(bool, windowHex);
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, expected);
        PtyDevice dev(ptyLinkName("MC1"));
        RunningApp app;
        QVERIFY(connectTo(app, dev));
        app.find<QLineEdit>("MainStrCmd")->setText(console);
        // Sets the data mode on the session directly, not through the radio buttons, so only the
        // mode itself differs between rows.
        app.form().session().setHexMode(windowHex);
        app.form().sendBytes("XYZ", tail, false);
        QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{expected});
    }

    // A CRC tail typed by the user reaches the device byte for byte, in both data modes.
    void crcTailsArriveByteExact_data() {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Modbus RTU request, HEX")
            << true << "01 03 00 00 00 0A"
            << " [CRC-16/MODBUS (0..n)]" << QByteArray::fromHex("01030000000AC5CD");
        QTest::newRow("CRC-32 as bytes, ASCII")
            << false << "123456789"
            << "$[CRC-32 (0..n)]$0D" << QByteArray("123456789\x26\x39\xF4\xCB\x0D");
        QTest::newRow("CCITT-FALSE as text, ASCII")
            << false << "123456789"
            << "*[CRC-16/CCITT-FALSE (0..n)]$0D" << QByteArray("123456789*29B1\r");
    }
    void crcTailsArriveByteExact() {
        QFETCH(bool, hex);
        QFETCH(QString, console);
        QFETCH(QString, tail);
        QFETCH(QByteArray, expected);
        PtyDevice dev(ptyLinkName("MC2"));
        RunningApp app;
        QVERIFY(connectTo(app, dev));
        showActive(app);
        if (hex)
            QTest::mouseClick(app.find<QRadioButton>("RBHEX"), Qt::LeftButton);
        auto* tailLine = app.find<QLineEdit>("AddStrCmd");
        QTest::mouseClick(tailLine, Qt::LeftButton);
        // Selecting all first makes the typed tail replace the default one instead of being added
        // to it.
        tailLine->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), tail);
        auto* consoleLine = app.find<QLineEdit>("MainStrCmd");
        QTest::mouseClick(consoleLine, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), console);
        // Enter in the console line sends it with the tail appended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dev.read(int(expected.size()), 2000), expected);
    }

    // A megabyte pasted into the console line is sent whole: the line has no limit of its
    // own, and neither has the tail line.
    void aPastedMegabyteIsSentWhole() {
        PtyDevice dev(ptyLinkName("MC3"));
        RunningApp app;
        QVERIFY(connectTo(app, dev));
        showActive(app);
        QByteArray big(1000000, 'x');
        // Every hundredth byte becomes a digit cycling 0 to 9, e.g. index 1200 gives '2', so a
        // dropped or repeated block changes the content and not only the length.
        for (qsizetype i = 0; i < big.size(); i += 100)
            big[i] = char('0' + (i / 100) % 10);
        for (const char* name : {"AddStrCmd", "MainStrCmd"}) {
            // A QLineEdit by default stops at 32767 characters, so the length check shows that
            // neither line keeps that limit.
            QApplication::clipboard()->setText(QString::fromLatin1(big));
            QTest::mouseClick(app.find<QLineEdit>(name), Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(app.find<QLineEdit>(name)->text().size(), big.size());
        }
        // The tail is set to a lone $0D so the expected stream is the megabyte plus one CR.
        app.find<QLineEdit>("AddStrCmd")->setText(QStringLiteral("$0D"));
        QTest::mouseClick(app.find<QLineEdit>("MainStrCmd"), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QByteArray received;
        QVERIFY(waitUntil(
            [&] {
                // Reads in short steps and accumulates until at least the megabyte and the CR have
                // arrived, with 15000 as the bound for the whole wait.
                received += dev.read(1, 50);
                return received.size() >= big.size() + 1;
            },
            15000));
        QCOMPARE(received, big + '\r');
    }

    void templateReplacesTheWholeTail() {
        RunningApp app;
        showActive(app);
        auto* tail = app.find<QLineEdit>("AddStrCmd");
        auto* templates = app.find<QListWidget>("LBTail");
        auto* sendFile = app.find<QPushButton>("Button49");
        // Index 8 is the last of the nine sums and index 9 the first CRC, pinning the boundary
        // between the two groups.
        QCOMPARE(templates->count(), 27); // the nine sums, then the CRCs and the LRC
        QCOMPARE(templates->item(8)->text(), QStringLiteral("[FF - SUM_8(2..n)]"));
        QCOMPARE(templates->item(9)->text(), QStringLiteral("[CRC-8 (0..n)]"));
        QCOMPARE(tail->text(), QStringLiteral("$0D"));

        tail->setFocus();
        // Down in the tail line opens the template list; the send-file button and the statistics
        // panel are hidden while it shows.
        QTest::keyClick(tail, Qt::Key_Down);
        QVERIFY(templates->isVisible());
        QVERIFY(!sendFile->isVisible());
        QVERIFY(!app.find<QWidget>("PStats")->isVisible());
        // Row 4 is "[XOR_8 (1..n)]"; Enter makes it replace the default "$0D" entirely and returns
        // focus to the tail.
        templates->setCurrentRow(4);
        QTest::keyClick(templates, Qt::Key_Return);
        QCOMPARE(tail->text(), QStringLiteral("[XOR_8 (1..n)]"));
        QVERIFY(!templates->isVisible());
        QVERIFY(sendFile->isVisible());
        QVERIFY(tail->hasFocus());

        // The arrow label opens and closes the list.
        auto* arrow = app.find<QLabel>("Str2");
        QTest::mouseClick(arrow, Qt::LeftButton);
        QVERIFY(templates->isVisible());
        QTest::mouseClick(arrow, Qt::LeftButton);
        QVERIFY(!templates->isVisible());
        QVERIFY(sendFile->isVisible());

        // Esc clears the tail; Enter is swallowed.
        tail->setFocus();
        // Enter in the tail line leaves the text as it was.
        QTest::keyClick(tail, Qt::Key_Return);
        QCOMPARE(tail->text(), QStringLiteral("[XOR_8 (1..n)]"));
        QTest::keyClick(tail, Qt::Key_Escape);
        QCOMPARE(tail->text(), QString());
    }

    void leavingTheTailWritesTheMacroFileOnlyWhenItChanged() {
        RunningApp app;
        showActive(app);
        const QString file = app.dir.filePath(QStringLiteral("CmdConfig"));
        // Removing the file first makes its existence afterwards proof that leaving the tail wrote
        // it.
        QVERIFY(QFile::remove(file));
        auto* tail = app.find<QLineEdit>("AddStrCmd");
        auto* console = app.find<QLineEdit>("MainStrCmd");

        // Entering and leaving the tail without an edit must not write the file.
        tail->setFocus();
        console->setFocus();
        QVERIFY(!QFile::exists(file));

        tail->setFocus();
        QTest::keyClick(tail, Qt::Key_End);
        QTest::keyClicks(tail, QStringLiteral("$0A"));
        console->setFocus();
        QVERIFY(QFile::exists(file));
        // The stored tail of list 1 is read back from the written file.
        QCOMPARE(storedMacros(app).list(1).Tail(), QStringLiteral("$0D$0A"));

        // The tail belongs to the list: another list shows its own, and back again.
        app.find<QPushButton>("ListInc")->click();
        QCOMPARE(tail->text(), QStringLiteral("$0D"));
        app.find<QPushButton>("ListDec")->click();
        QCOMPARE(tail->text(), QStringLiteral("$0D$0A"));

        // A tail longer than the file keeps, or with a character its code page lacks,
        // is stored once; leaving it again unchanged writes nothing.
        for (const QString& text : {QString(120, QLatin1Char('7')), QStringLiteral("$0D \u4E2D")}) {
            // The first leave after setText stores the new tail; after the file is removed, a
            // second visit with no edit must leave it absent, though the file cannot keep these
            // texts exactly as typed.
            tail->setFocus();
            tail->setText(text);
            console->setFocus();
            QVERIFY(QFile::remove(file));
            tail->setFocus();
            console->setFocus();
            QVERIFY2(!QFile::exists(file), qPrintable(text));
        }
    }
};

QTEST_MAIN(TstMacrosConsole)
#include "tst_macros_console.moc"
