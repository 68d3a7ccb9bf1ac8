// The macro editor opened from the panel's editor mode.
#include "macros/MacroEditorWindow.h"
#include "MacroTestKit.h"
#include "ui/Colours.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TstMacrosEditor : public QObject {
    Q_OBJECT

    // Opens the editor on macro k as a user would: editor mode, pointer over the line, double
    // click.
    static void openEditor(RunningApp& app, int k,
                           const std::function<void(MacroEditorWindow*)>& inside) {
        // The form must be shown and exposed before pointer events on its edit lines can land.
        app.form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
        // Switches the panel to editor mode, where edit lines take the place of the macro buttons.
        app.find<QPushButton>("EditAllCmd")->click();
        // Dialogs run through the modal hook: this one shows the editor, runs the checks while it
        // is open, hides it and returns its result as the dialog's outcome.
        app.modal->onDialog = [&](QDialog* dialog) {
            auto* editor = qobject_cast<MacroEditorWindow*>(dialog);
            editor->show();
            inside(editor);
            editor->hide();
            return editor->result();
        };
        // The edit line for macro k is named "Edit" followed by k, e.g. "Edit5".
        auto* edit = app.find<QLineEdit>(QStringLiteral("Edit%1").arg(k).toLatin1().constData());
        // The pointer is moved onto the line first, as a user would before double-clicking.
        QTest::mouseMove(edit, QPoint(4, 4));
        QTest::mouseDClick(edit, Qt::LeftButton);
        // Exactly one dialog, the editor, was run by the double click.
        QCOMPARE(app.modal->dialogsRun, QStringList{QStringLiteral("TFormEditHelpCmd")});
    }

private slots:
    void editsNameCommandAndHelpLive() {
        RunningApp app;
        MacroStore& store = app.stores().macroStore;
        store.SetCmdName(1, 5, QStringLiteral("Old"));
        store.SetCmdData(1, 5, QStringLiteral("AT"));
        // 151 characters, more than the editor's help line holds, to check the line is not cut
        // when the window closes.
        const QString longHelp(151, QLatin1Char('h')); // more than the editor's line holds
        store.list(1).setCmdHelpLines(5, {QStringLiteral("Title"), QString(), longHelp});
        bool colouredWhileOpen = false;

        openEditor(app, 5, [&](MacroEditorWindow* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Macros Editer"));
            QCOMPARE(editor->CmdName->text(), QStringLiteral("Old"));
            QCOMPARE(editor->CmdData->text(), QStringLiteral("AT"));
            QCOMPARE(editor->HelpEdits[0]->text(), QStringLiteral("Title"));
            QCOMPARE(editor->focusWidget(), editor->CmdName);
            // The macro's edit line on the panel is green only while its editor is open, so the
            // colour is sampled here.
            colouredWhileOpen =
                Colours::inputBackground(app.find<QLineEdit>("Edit5")) == Colours::kGreen;

            QTest::keyClick(editor->CmdName, Qt::Key_End);
            QTest::keyClicks(editor->CmdName, QStringLiteral("X"));
            QCOMPARE(store.GetCmdName(1, 5), QStringLiteral("OldX")); // every keystroke is stored
            QTest::keyClick(editor->CmdData, Qt::Key_End);
            QTest::keyClicks(editor->CmdData, QStringLiteral("Z"));
            QCOMPARE(store.GetCmdData(1, 5), QStringLiteral("ATZ"));
            QTest::keyClicks(editor->HelpEdits[1], QStringLiteral("second"));
            QCOMPARE(app.find<QLabel>("STH2")->text(), QStringLiteral("second")); // before closing
            // Help text differs from name and command: it reaches the store only when the window
            // closes, though the panel label already shows it.
            QCOMPARE(store.list(1).CmdHelp(5, 2), QString()); // stored only when the window closes
        });

        QVERIFY(colouredWhileOpen);
        QVERIFY(Colours::inputBackground(app.find<QLineEdit>("Edit5")) != Colours::kGreen);
        QCOMPARE(app.find<QLineEdit>("Edit5")->text(), QStringLiteral("OldX"));
        QCOMPARE(store.list(1).CmdHelp(5, 1), QStringLiteral("Title"));
        QCOMPARE(store.list(1).CmdHelp(5, 2), QStringLiteral("second"));
        QCOMPARE(store.list(1).CmdHelp(5, 3), longHelp);
    }

    void enterMovesDownAndBackspaceInAnEmptyFieldMovesUp() {
        RunningApp app;
        app.stores().macroStore.SetCmdData(1, 2, QStringLiteral("AT"));
        bool closedByEnter = false;
        openEditor(app, 2, [&](MacroEditorWindow* e) {
            // Focuses a field, presses one key and returns the widget that holds focus afterwards.
            const auto focusAfter = [e](QLineEdit* field, int key) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key(key));
                return e->focusWidget();
            };
            QCOMPARE(focusAfter(e->CmdName, Qt::Key_Return), e->CmdData);
            QCOMPARE(focusAfter(e->CmdData, Qt::Key_Return), e->HelpEdits[0]);
            // Enter on the keypad moves down like Return.
            QCOMPARE(focusAfter(e->HelpEdits[4], Qt::Key_Enter), e->HelpEdits[5]);
            QCOMPARE(focusAfter(e->HelpEdits[2], Qt::Key_Backspace), e->HelpEdits[1]);
            QCOMPARE(focusAfter(e->HelpEdits[0], Qt::Key_Backspace), e->CmdData);
            // Backspace in the first field has nowhere to go, so focus stays.
            QCOMPARE(focusAfter(e->CmdName, Qt::Key_Backspace), e->CmdName);
            // The last character goes first; only the next Backspace moves on.
            QCOMPARE(focusAfter(e->CmdData, Qt::Key_Backspace), e->CmdData);
            QCOMPARE(e->CmdData->text(), QStringLiteral("A"));
            QCOMPARE(focusAfter(e->CmdData, Qt::Key_Backspace), e->CmdData);
            QCOMPARE(focusAfter(e->CmdData, Qt::Key_Backspace), e->CmdName);
            // The emptied command is already in the store while the editor is open.
            QCOMPARE(app.stores().macroStore.GetCmdData(1, 2), QString());

            QVERIFY(e->isVisible());
            // Return in HelpEdits[11], the last field, closes the editor as accepted instead of
            // moving on.
            focusAfter(e->HelpEdits[11], Qt::Key_Return);
            closedByEnter = !e->isVisible() && e->result() == QDialog::Accepted;
        });
        QVERIFY(closedByEnter);
    }

    void widerWindowWidensTheFields() {
        RunningApp app;
        MacroEditorWindow* editor = app.windows->macroEditor();
        editor->show();
        // The name field's width at design size; all three fields must grow by exactly the 100
        // pixels added to the window.
        const int design = editor->CmdName->width();
        editor->resize(editor->width() + 100, editor->height());
        QCOMPARE(editor->CmdName->width(), design + 100);
        QCOMPARE(editor->CmdData->width(), design + 100);
        QCOMPARE(editor->HelpEdits[11]->width(), design + 100);
        editor->hide();
    }
};

QTEST_MAIN(TstMacrosEditor)
#include "tst_macros_editor.moc"
