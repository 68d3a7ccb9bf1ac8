// The macro panel: views, list navigation, the editor mode and the data mode per list.
#include "core/CodePage.h"
#include "macros/MacroPanel.h"
#include "MacroTestKit.h"
#include "session/Session.h"
#include "ui/Colours.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

class TstMacrosPanel : public QObject {
    Q_OBJECT

    static void show(RunningApp& app) {
        app.form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
    }
    // Only the double-click event itself: a real press would open the selector's popup.
    static void doubleClick(QWidget* w) {
        // Sending only the double-click event skips the press, which on the selector would open
        // its popup.
        const QPointF at(4, 4);
        QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void chooseList(RunningApp& app, int n) {
        auto* selector = app.find<QComboBox>("CBLists");
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted here; list n sits at index n - 1.
        selector->setCurrentIndex(n - 1);
        emit selector->activated(n - 1);
    }

private slots:
    void buttonsShowNamesOrCommandsAndClickPlacesTheCommand() {
        RunningApp app;
        show(app);
        MacroStore& store = app.stores().macroStore;
        store.SetCmdName(1, 3, QStringLiteral("Reset"));
        store.SetCmdData(1, 3, QStringLiteral("AT&F"));
        store.SetCmdData(1, 4, QStringLiteral("ATI")); // no name
        // The store changed after the panel loaded list 1, so the buttons are read from it again.
        partOf<MacroPanel>(app.form()).ReadListCmd(1);

        auto* b3 = app.find<QPushButton>("Button3");
        auto* b4 = app.find<QPushButton>("Button4");
        // In the names view a named macro shows its name in bold with the command as tooltip; an
        // unnamed one shows no text but keeps its command in the tooltip.
        QCOMPARE(b3->text(), QStringLiteral("Reset"));
        QVERIFY(b3->font().bold());
        QCOMPARE(b3->toolTip(), QStringLiteral("AT&F"));
        QCOMPARE(b4->text(), QString());
        QCOMPARE(b4->toolTip(), QStringLiteral("ATI"));

        app.find<QRadioButton>("RbData")->click();
        // The ampersand is doubled so Qt shows "AT&F" literally instead of making F a shortcut.
        QCOMPARE(b3->text(), QStringLiteral("AT&&F")); // shown as typed, not as a mnemonic
        QVERIFY(!b3->font().bold());
        QCOMPARE(b3->toolTip(), QStringLiteral("Reset"));
        // In the commands view the edit lines hold up to 250 characters, against 50 in the names
        // view.
        QCOMPARE(app.find<QLineEdit>("Edit3")->maxLength(), 250);

        // Manual mode: the click only fills the console line, from the store whatever the view.
        app.find<QRadioButton>("RBName")->click();
        // Button4 shows no text in the names view, yet its click fills the console with "ATI" from
        // the store and gives the console focus.
        b4->click();
        QCOMPARE(app.find<QLineEdit>("MainStrCmd")->text(), QStringLiteral("ATI"));
        QVERIFY(app.find<QLineEdit>("MainStrCmd")->hasFocus());
    }

    void gridIsNumberedDownTheColumns() {
        RunningApp app;
        const QRect b1 = app.find<QPushButton>("Button1")->geometry();
        const QRect b2 = app.find<QPushButton>("Button2")->geometry();
        const QRect b9 = app.find<QPushButton>("Button9")->geometry();
        const QRect b48 = app.find<QPushButton>("Button48")->geometry();
        // Buttons are numbered down each column: a row is 24 pixels, a column 88, and Button9 tops
        // the second column, so a column holds eight.
        QCOMPARE(b2.topLeft(), b1.topLeft() + QPoint(0, 24));
        QCOMPARE(b9.topLeft(), b1.topLeft() + QPoint(88, 0));
        // Button48 sits five columns right and seven rows down from Button1, the last place of a
        // six-by-eight grid.
        QCOMPARE(b48.topLeft(), b1.topLeft() + QPoint(5 * 88, 7 * 24));
        QCOMPARE(b48.width(), 201);
    }

    void listButtonsStopAtTheEnds_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("incEnabled");
        QTest::addColumn<bool>("decEnabled");
        // Lists run from 1 to 100: the forward button turns off at 100, the back button at 1, and
        // both stay on in between.
        QTest::newRow(">>>>> on 99") << 99 << true << 100 << false << true;
        QTest::newRow("<<<<< on 2") << 2 << false << 1 << true << false;
        QTest::newRow(">>>>> on 1") << 1 << true << 2 << true << true;
    }
    void listButtonsStopAtTheEnds() {
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(int, shown);
        QFETCH(bool, incEnabled);
        QFETCH(bool, decEnabled);
        RunningApp app;
        chooseList(app, start);
        app.find<QPushButton>(forward ? "ListInc" : "ListDec")->click();
        QCOMPARE(partOf<MacroPanel>(app.form()).GetCurrentList(), shown);
        QCOMPARE(app.find<QComboBox>("CBLists")->currentText(),
                 QStringLiteral("List %1").arg(shown));
        QCOMPARE(app.find<QPushButton>("ListInc")->isEnabled(), incEnabled);
        QCOMPARE(app.find<QPushButton>("ListDec")->isEnabled(), decEnabled);
    }

    void emptyListNameIsShownAsItsNumber() {
        RunningApp app;
        // An emptied name is replaced by its number in brackets, in the selector and in the store
        // itself.
        app.stores().macroStore.list(12).setListName(QString());
        chooseList(app, 12);
        auto* selector = app.find<QComboBox>("CBLists");
        QCOMPARE(selector->currentText(), QStringLiteral("[12]"));
        QCOMPARE(selector->itemText(11), QStringLiteral("[12]"));
        QCOMPARE(app.stores().macroStore.list(12).ListName(), QStringLiteral("[12]"));

        // The double clicks swap the selector and the large name.
        doubleClick(selector);
        auto* big = app.find<QLabel>("STListName");
        // isVisibleTo is used because this form was never shown, so isVisible would be false for
        // every widget.
        QVERIFY(!selector->isVisibleTo(&app.form()));
        QVERIFY(big->isVisibleTo(&app.form()));
        QCOMPARE(big->text(), QStringLiteral("[12]"));
        doubleClick(big);
        QVERIFY(selector->isVisibleTo(&app.form()));
        QVERIFY(!big->isVisibleTo(&app.form()));
    }

    void doubleClickOnTheSelectorWorksThoughThePressOpensItsPopup() {
        RunningApp app;
        show(app);
        auto* selector = app.find<QComboBox>("CBLists");
        const QPoint at(40, 10);
        // The first click opens the selector's popup, which then receives the second press of the
        // double click.
        QTest::mouseClick(selector, Qt::LeftButton, {}, at);
        QTRY_VERIFY(selector->view()->isVisible());
        QWidget* popup = selector->view()->viewport();
        // The second press lands on the popup's viewport at the same screen point; the release
        // goes to the large name label under that point.
        QTest::mousePress(popup, Qt::LeftButton, {},
                          popup->mapFromGlobal(selector->mapToGlobal(at)));
        auto* big = app.find<QLabel>("STListName");
        QTest::mouseRelease(big, Qt::LeftButton, {}, big->mapFromGlobal(selector->mapToGlobal(at)));
        // Popup closed, selector swapped for the large name, list 1 still chosen: the press on the
        // popup picked no other list.
        QVERIFY(!selector->view()->isVisible());
        QVERIFY(!selector->isVisible());
        QVERIFY(app.find<QLabel>("STListName")->isVisible());
        QCOMPARE(partOf<MacroPanel>(app.form()).GetCurrentList(), 1);
    }

    void editorModeEditReachesStoreAtOnceAndFileAtClose() {
        RunningApp app;
        show(app);
        app.find<QPushButton>("EditAllCmd")->click();
        // The button's caption changes, and edit lines replace the macro buttons and the read-file
        // button.
        QCOMPARE(app.find<QPushButton>("EditAllCmd")->text(), QStringLiteral("Exit editor"));
        auto* edit5 = app.find<QLineEdit>("Edit5");
        QVERIFY(edit5->isVisible());
        QVERIFY(!app.find<QPushButton>("Button5")->isVisible());
        QVERIFY(!app.find<QPushButton>("ButtonReadFile")->isVisible());

        QTest::keyClicks(edit5, QStringLiteral("PING"));
        QCOMPARE(app.stores().macroStore.GetCmdName(1, 5), QStringLiteral("PING"));
        // storedMacros gives what has been saved, which still has no name for macro 5.
        QCOMPARE(storedMacros(app).GetCmdName(1, 5), QString()); // memory only so far

        app.find<QPushButton>("ListInc")->click();
        // Edit lines follow the chosen list: list 2's macro 5 is empty.
        QCOMPARE(edit5->text(), QString());
        app.find<QPushButton>("ListDec")->click();
        QCOMPARE(edit5->text(), QStringLiteral("PING"));

        // Closing the form while still in editor mode saves the edits.
        app.form().close(); // without leaving the editor mode
        QCOMPARE(storedMacros(app).GetCmdName(1, 5), QStringLiteral("PING"));
    }

    void leavingEditorModeWritesTheFileAndKeepsLongNames() {
        RunningApp app;
        show(app);
        // A stored name longer than the edit line holds must survive the round trip.
        const QString longName = QString(51, QLatin1Char('n'));
        // 51 characters, one more than the names view's edit line takes, and a 151-character list
        // name.
        app.stores().macroStore.SetCmdName(1, 7, longName);
        app.stores().macroStore.list(1).setListName(QString(151, QLatin1Char('L')));
        auto* editor = app.find<QPushButton>("EditAllCmd");
        editor->click();
        // One edit on macro 8 gives leaving editor mode something to write.
        QTest::keyClicks(app.find<QLineEdit>("Edit8"), QStringLiteral("x"));
        editor->click();
        QCOMPARE(editor->text(), QStringLiteral("Editor"));
        QVERIFY(app.find<QPushButton>("Button8")->isVisible());
        const MacroStore saved = storedMacros(app);
        QCOMPARE(saved.GetCmdName(1, 8), QStringLiteral("x"));
        // Macro 7 and the list name were never edited, so they come back uncut.
        QCOMPARE(saved.GetCmdName(1, 7), longName);
        QCOMPARE(saved.list(1).ListName(), QString(151, QLatin1Char('L')));
    }

    // From the very start, not only after the view was switched: what the line shows is
    // what the store keeps.
    void editLinesHoldWhatTheNamesViewAllowsFromTheStart() {
        RunningApp app;
        show(app);
        QVERIFY(app.find<QRadioButton>("RBName")->isChecked());
        auto* editor = app.find<QPushButton>("EditAllCmd");
        QTest::mouseClick(editor, Qt::LeftButton);
        auto* edit2 = app.find<QLineEdit>("Edit2");
        QTest::mouseClick(edit2, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edit2);
        // 60 characters typed, 50 kept: the names-view limit holds before any view switch.
        QTest::keyClicks(QApplication::focusWidget(), QString(60, QLatin1Char('n')));
        QCOMPARE(edit2->text(), QString(50, QLatin1Char('n')));
        QTest::mouseClick(editor, Qt::LeftButton);
        QCOMPARE(storedMacros(app).GetCmdName(1, 2), QString(50, QLatin1Char('n')));
    }

    void listNameTurnsRedFrom150Characters() {
        RunningApp app;
        show(app);
        app.find<QPushButton>("EditAllCmd")->click();
        auto* name = app.find<QLineEdit>("ListNameEDT");
        // 149 characters, then one more typed at the end makes 150.
        name->setText(QString(149, QLatin1Char('a')));
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClick(name, Qt::Key_B);
        // At 150 the field turns red and the text is not stored; the store keeps the 149.
        QCOMPARE(Colours::inputBackground(name), Colours::kRed);
        QCOMPARE(app.stores().macroStore.list(1).ListName(), QString(149, QLatin1Char('a')));
        QTest::keyClick(name, Qt::Key_Backspace);
        // Back at 149 the red goes; the store holds the same 149 characters.
        QVERIFY(Colours::inputBackground(name) != Colours::kRed);
        QCOMPARE(app.stores().macroStore.list(1).ListName(), QString(149, QLatin1Char('a')));
    }

    void clearingEmptiesTheListButKeepsTailAndMode() {
        RunningApp app;
        MacroStore& store = app.stores().macroStore;
        store.SetCmdName(1, 1, QStringLiteral("x"));
        app.find<QRadioButton>("RBHEX")->click();
        app.find<QPushButton>("EditAllCmd")->click();
        // Clearing empties the macros and resets the name to "[1]", while hex mode and the default
        // tail "$0D" remain.
        app.find<QPushButton>("DelList")->click();
        QCOMPARE(store.GetCmdName(1, 1), QString());
        QCOMPARE(store.list(1).ListName(), QStringLiteral("[1]"));
        QCOMPARE(app.find<QLineEdit>("ListNameEDT")->text(), QStringLiteral("[1]"));
        QVERIFY(store.list(1).isHex());
        QCOMPARE(store.list(1).Tail(), QStringLiteral("$0D"));
    }

    void dataModeFollowsTheList() {
        RunningApp app;
        chooseList(app, 3);
        app.find<QRadioButton>("RBHEX")->click();
        // The radio button sets both the session's mode and list 3's stored mode.
        QVERIFY(app.form().session().options().hexMode);
        QCOMPARE(app.stores().macroStore.list(3).HexMode(), 1);
        // List 4 was never set to hex, so moving to it returns the session and the buttons to
        // ASCII, and moving back restores hex.
        app.find<QPushButton>("ListInc")->click();
        QVERIFY(!app.form().session().options().hexMode);
        QVERIFY(app.find<QRadioButton>("RBASCII")->isChecked());
        app.find<QPushButton>("ListDec")->click();
        QVERIFY(app.form().session().options().hexMode);
        QVERIFY(app.find<QRadioButton>("RBHEX")->isChecked());
        app.find<QRadioButton>("RBASCII")->click();
        QCOMPARE(app.stores().macroStore.list(3).HexMode(), 0);
    }

    void cyrillicListNameKeepsItsBytes() {
        const QByteArray name("\xD1\xEF\xE8\xF1\xEE\xEA"); // "Список" in Windows-1251
        // The file is written before the app starts, holding the list name as raw code-page bytes.
        RunningApp app([&](const QString& dir) {
            MacroStore store;
            store.resetToDefaults();
            store.list(1).setBytes(MacroList::ListNameField(), name);
            store.save(dir + QStringLiteral("/CmdConfig"));
        });
        // No reset message, so the app accepted the file as written.
        QVERIFY(!app.modal->messages.contains(QString::fromLatin1(kCmdConfigResetMessage)));
        // The bytes are decoded through the code page for the selector and the large label.
        QCOMPARE(app.find<QComboBox>("CBLists")->currentText(), QStringLiteral("Список"));
        doubleClick(app.find<QComboBox>("CBLists"));
        QCOMPARE(app.find<QLabel>("STListName")->text(), QStringLiteral("Список"));
        app.form().close();
        QFile file(app.dir.filePath(QStringLiteral("CmdConfig")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // After closing, the file starts with a one-byte length, 6, and the same six bytes, read
        // together as 7.
        QCOMPARE(file.read(7), QByteArray(1, char(name.size())) + name);
    }

    void helpLinesFollowThePointerAndTheFocus() {
        RunningApp app;
        show(app);
        MacroList& list = app.stores().macroStore.list(1);
        list.setCmdHelpLines(9, {QStringLiteral("Title 9"), QStringLiteral("line 2")});
        list.setCmdHelpLines(10, {QStringLiteral("Title 10")});
        auto* sth1 = app.find<QLabel>("STH1");
        auto* sth2 = app.find<QLabel>("STH2");
        // Two moves inside Button9, the second to a new point, so the button sees the pointer move
        // over it; QTRY waits for the help labels to update.
        QTest::mouseMove(app.find<QPushButton>("Button9"), QPoint(5, 5));
        QTest::mouseMove(app.find<QPushButton>("Button9"), QPoint(6, 6));
        QTRY_COMPARE(sth1->text(), QStringLiteral("Title 9"));
        QCOMPARE(sth2->text(), QStringLiteral("line 2"));

        app.find<QPushButton>("EditAllCmd")->click();
        app.find<QLineEdit>("Edit10")->setFocus();
        QTRY_COMPARE(sth1->text(), QStringLiteral("Title 10"));
        QCOMPARE(sth2->text(), QString());
    }
};

QTEST_MAIN(TstMacrosPanel)
#include "tst_macros_panel.moc"
