// Editing the command lists: the bold-until-stored pattern, tails and pauses for all rows,
// the list number and range clamps, list names and the command edit window.
#include "cmdlist/CommandEditWindow.h"
#include "CmdListKit.h"

#include <QListWidget>
#include <QScreen>

namespace {
// This is the help text of an untouched row. editWindowRefusesATooLongLine expects it to remain
// stored and to be shown as the command line's tooltip after the edit window is closed with an
// over-long help line.
const QString kHelp = "Double click will open the command editing window";
}

// Each slot runs against a fresh program and an already open command list window, both made by
// init, so no state carries over from one slot to the next.
class CmdListEditTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensCentredThenStaysPut();
    void lineIsBoldUntilStored();
    void unstoredTextGoesBackOnReactivation();
    void longTailIsStoredCut();
    void tailForAll();
    void pauseForAllWithAnEmptyLine();
    void listNumberAndRangeClamps();
    void listNumberAndRangeKeyFilters();
    void prevAndNextWrap();
    void selectAllTicksTheShownListOnly();
    void renamedListInTheGroupList();
    void groupListChoosesAList();
    void editWindowRefusesATooLongLine();
    void editWindowGrowsWithItsSize();
    void numbersThatAreNotWholeAreReported();

private:
    std::unique_ptr<RunningApp> app;
    std::unique_ptr<CmdListWindow> w;
};

// Starting the program can post messages; on a first start, for example, it reports the
// configuration file. Clearing them lets each slot compare the message list exactly.
void CmdListEditTest::init() {
    app = std::make_unique<RunningApp>();
    w = std::make_unique<CmdListWindow>(*app);
    QVERIFY(w->open());
    app->modal->messages.clear();
}

// w was built from *app, so it is released first, in the reverse order of creation.
void CmdListEditTest::cleanup() {
    w.reset();
    app.reset();
}

void CmdListEditTest::opensCentredThenStaysPut() {
    const QPoint screenCentre = w->form.screen()->availableGeometry().center();
    // Within a pixel or two: the centres of even and odd sizes round differently.
    QVERIFY((w->form.geometry().center() - screenCentre).manhattanLength() <= 4);
    // The move is 60 + 50 = 110 in Manhattan length, more than the 100 checked below. So reopening
    // must keep the moved position rather than centring the window again.
    w->form.move(w->form.pos() + QPoint(60, 50));
    w->form.close();
    QVERIFY(w->open());
    QVERIFY((w->form.geometry().center() - screenCentre).manhattanLength() >= 100);
}

// On a fresh store the first line holds Cmd_1_1. Typing marks the line bold, but only Return
// stores the text and clears the bold.
void CmdListEditTest::lineIsBoldUntilStored() {
    w->enable(1)->click();
    QLineEdit* cmd = w->cmd(1);
    QTest::keyClick(cmd, Qt::Key_End);
    QTest::keyClicks(cmd, "X");
    QVERIFY(cmd->font().bold());
    QCOMPARE(w->stored(1).CmdText(), QString("Cmd_1_1"));
    QTest::keyClick(cmd, Qt::Key_Return);
    QVERIFY(!cmd->font().bold());
    QCOMPARE(w->stored(1).CmdText(), QString("Cmd_1_1X"));
    QVERIFY(w->form.store().StoreChanged());

    // Leaving the line stores it too.
    QLineEdit* tail = w->tail(1);
    tail->setFocus();
    QTest::keyClick(tail, Qt::Key_End);
    // The default tail is $0D, so appending gives the $0D$0A expected once focus leaves the line.
    QTest::keyClicks(tail, "$0A");
    QVERIFY(tail->font().bold());
    cmd->setFocus();
    QVERIFY(!tail->font().bold());
    QCOMPARE(w->stored(1).Tail(), QString("$0D$0A"));
}

void CmdListEditTest::unstoredTextGoesBackOnReactivation() {
    w->enable(2)->click();
    w->cmd(2)->setFocus();
    QTest::keyClicks(w->cmd(2), "typed");
    app->windows->showMain();
    app->form().activateWindow();
    // The command list window is transient for the main window, which therefore counts as
    // active already; wait for the switch itself.
    QVERIFY(waitUntil([&] { return QApplication::activeWindow() == &app->form(); }));
    QCOMPARE(w->stored(2).CmdText(), QString("Cmd_1_2")); // switching windows does not store
    w->form.activateWindow();
    QVERIFY(waitUntil([&] { return QApplication::activeWindow() == &w->form; }));
    // On reactivation the unstored "typed" text is dropped: the line shows the stored Cmd_1_2
    // again and is no longer bold.
    QCOMPARE(w->cmd(2)->text(), QString("Cmd_1_2"));
    QVERIFY(!w->cmd(2)->font().bold());
}

void CmdListEditTest::longTailIsStoredCut() {
    w->enable(1)->click();
    // Sixty characters are entered against a stored limit of 50. The store and the tooltip get the
    // first 50, while the line itself keeps all 60 as typed.
    const QString sixty(60, u'T');
    w->enter(w->tail(1), sixty);
    QCOMPARE(w->stored(1).Tail(), sixty.left(50));
    QCOMPARE(w->tail(1)->toolTip(), sixty.left(50));
    QCOMPARE(w->tail(1)->text(), sixty);
}

void CmdListEditTest::tailForAll() {
    w->enable(1)->click();
    w->enable(3)->click();
    // The 50 'z' are set without Enter, and the expected outcome is that the button leaves every
    // row, ticked or not, with the tail $0D rather than this text.
    w->line("EditTailAll")->setText(QString(50, u'z'));
    w->button("BTTail")->click();
    for (int row : {1, 2, 3})
        QCOMPARE(w->stored(row).Tail(), QString("$0D"));
    QVERIFY(w->form.store().StoreChanged());

    // Entering a value with Return applies it only to the ticked rows 1 and 3. The unticked row 2
    // keeps $0D, both stored and shown.
    w->enter(w->line("EditTailAll"), "$0A");
    QCOMPARE(w->stored(1).Tail(), QString("$0A"));
    QCOMPARE(w->tail(3)->text(), QString("$0A"));
    QCOMPARE(w->stored(2).Tail(), QString("$0D"));
    QCOMPARE(w->tail(2)->text(), QString("$0D"));
}

// The pause-for-all button is enabled only in Auto mode. An empty line entered with Return is
// taken as 0 and written back into the line. That 0 goes to the ticked row 1, while the unticked
// row 2 keeps its default of 1000 ms.
void CmdListEditTest::pauseForAllWithAnEmptyLine() {
    QVERIFY(!w->button("BT_TO")->isEnabled());
    w->find<QRadioButton>("RBModeAuto")->click();
    QVERIFY(w->button("BT_TO")->isEnabled());
    w->enable(1)->click();
    QLineEdit* all = w->line("EditTOAll");
    all->clear();
    QTest::keyClick(all, Qt::Key_Return);
    QCOMPARE(all->text(), QString("0"));
    QCOMPARE(w->stored(1).PauseMs(), 0);
    QCOMPARE(w->pause(1)->text(), QString("0"));
    QCOMPARE(w->stored(2).PauseMs(), 1000);
}

void CmdListEditTest::listNumberAndRangeClamps() {
    QLineEdit* start = w->line("LStart");
    QLineEdit* end = w->line("LEnd");
    w->box("isAllList")->click();
    QVERIFY(start->isEnabled() && end->isEnabled());
    struct Step {
        QLineEdit* line;
        QString typed;
        QString shown;
    } steps[] = {
        {end, "40", "40"}, {start, "150", "40"}, {start, "7", "7"},
        {end, "0", "7"},   {end, "", "7"},       {end, "100", "100"},
    };
    for (const Step& s : steps) {
        w->enter(s.line, s.typed);
        QCOMPARE(s.line->text(), s.shown);
    }
    QCOMPARE(w->form.store().FirstList(), 7);
    QCOMPARE(w->form.store().LastList(), 100);

    // Leaving a range line without Enter puts the value back.
    start->setFocus();
    start->clear();
    QTest::keyClicks(start, "9");
    // Yellow marks a range value that has been typed but not entered. Moving focus away then
    // restores the stored 7.
    QCOMPARE(Colours::inputBackground(start), Colours::kYellow);
    end->setFocus();
    QCOMPARE(start->text(), QString("7"));

    QLineEdit* number = w->line("NumListEdit");
    // Trace: 0 and 250 both end on list 1, 5 is taken, and an empty line keeps list 5. The line
    // always shows the list actually chosen.
    for (auto [typed, list] : {std::pair{"0", 1}, {"250", 1}, {"5", 5}, {"", 5}}) {
        w->enter(number, typed);
        QCOMPARE(w->form.store().ShownList(), list);
        QCOMPARE(number->text(), QString::number(list));
    }
    QCOMPARE(w->line("NameList")->text(), QString("List_5"));
}

// The filters drop letters, points and minus signs as they are typed. Length limits also apply:
// "12a.345" gives 1234 and "9-876" gives 9876 (at most four digits), while "1234567." gives 123456
// for a pause (at most six). Until it is entered, the list number stays bold.
void CmdListEditTest::listNumberAndRangeKeyFilters() {
    QLineEdit* number = w->line("NumListEdit");
    number->clear();
    QTest::keyClicks(number, "12a.345");
    QCOMPARE(number->text(), QString("1234"));
    QVERIFY(number->font().bold());
    w->box("isAllList")->click();
    w->line("LEnd")->clear();
    QTest::keyClicks(w->line("LEnd"), "9-876");
    QCOMPARE(w->line("LEnd")->text(), QString("9876"));
    w->find<QRadioButton>("RBModeAuto")->click();
    w->enable(1)->click();
    w->pause(1)->clear();
    QTest::keyClicks(w->pause(1), "1234567.");
    QCOMPARE(w->pause(1)->text(), QString("123456"));
}

// A fresh start shows list 1. Prev wraps round to list 100, and Next from list 100 returns to list
// 1.
void CmdListEditTest::prevAndNextWrap() {
    w->button("ListPrev")->click();
    QCOMPARE(w->line("NumListEdit")->text(), QString("100"));
    QCOMPARE(w->cmd(1)->text(), QString("Cmd_100_1"));
    w->button("ListNext")->click();
    QCOMPARE(w->line("NumListEdit")->text(), QString("1"));
}

// CheckBox33 ticks all 32 rows of the shown list only, so list 2 stays unticked. A second click
// unticks the rows again and disables their tail lines.
void CmdListEditTest::selectAllTicksTheShownListOnly() {
    w->box("CheckBox33")->click();
    for (int row = 1; row <= 32; ++row) {
        QVERIFY(w->stored(row).Enabled());
        QVERIFY(w->cmd(row)->isEnabled() &&
                w->button(QStringLiteral("Button%1").arg(row))->isEnabled());
        QVERIFY(!w->pause(row)->isEnabled()); // Manual: pauses do not apply
    }
    QVERIFY(!w->form.store().list(2).entry(1).Enabled());
    w->box("CheckBox33")->click();
    QVERIFY(!w->stored(32).Enabled());
    QVERIFY(!w->tail(32)->isEnabled());
}

void CmdListEditTest::renamedListInTheGroupList() {
    w->showList(4);
    QLineEdit* name = w->line("NameList");
    name->clear();
    QTest::keyClicks(name, "Modem");
    QVERIFY(name->font().bold());
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!name->font().bold());
    QCOMPARE(w->form.store().list(4).ListName(), QString("Modem"));
    // The group list is zero-based, so list 4 is item 3, shown as the number, a colon and the
    // name.
    QCOMPARE(w->find<QListWidget>("ListGroup")->item(3)->text(), QString("4: Modem"));
}

// There are 100 entries, one per list. btn1 drops the group list down. Return on row 6 chooses
// list 7, hides the list and gives focus to the name line. Down in the name line reopens the list,
// and Escape closes it without changing the shown list.
void CmdListEditTest::groupListChoosesAList() {
    auto* group = w->find<QListWidget>("ListGroup");
    QCOMPARE(group->count(), 100);
    QCOMPARE(group->item(99)->text(), QString("100: List_100"));
    w->button("btn1")->click();
    QVERIFY(group->isVisible());
    group->setCurrentRow(6);
    QTest::keyClick(group, Qt::Key_Return);
    QVERIFY(!group->isVisible());
    QCOMPARE(w->line("NameList")->text(), QString("List_7"));
    QVERIFY(w->line("NameList")->hasFocus());

    QTest::keyClick(w->line("NameList"), Qt::Key_Down);
    QVERIFY(group->isVisible() && group->hasFocus());
    QTest::keyClick(group, Qt::Key_Escape);
    QVERIFY(!group->isVisible());
    QCOMPARE(w->form.store().ShownList(), 7);
}

void CmdListEditTest::editWindowRefusesATooLongLine() {
    w->enable(1)->click();
    bool red = false;
    // The handler acts inside the modal run. It first checks that the edit window opened with row
    // 1's command and help. It then fills the help line to exactly 250 characters before typing,
    // so the refusal of further characters and the red mark can be observed.
    app->modal->onDialog = [&](QDialog* dialog) {
        auto* edit = qobject_cast<CommandEditWindow*>(dialog);
        edit->show();
        // Returning Rejected early leaves row 1 unchanged, so a wrong starting state makes the
        // checks after the double click fail.
        if (edit->Cmd->text() != "Cmd_1_1" || edit->Help->text() != kHelp)
            return int(QDialog::Rejected);
        edit->Cmd->setText("AT+NEW");
        edit->Help->setText(QString(250, u'h'));
        QTest::keyClicks(edit->Help, "ab."); // the 251st goes in, then only "."
        red = Colours::inputBackground(edit->Help) == Colours::kRed;
        if (edit->Help->text() != QString(250, u'h') + "a.")
            return int(QDialog::Rejected);
        edit->btn1->click();
        return edit->result();
    };
    QTest::mouseDClick(w->cmd(1), Qt::LeftButton);
    QCOMPARE(app->modal->dialogsRun, QStringList{"TForm8"});
    QVERIFY(red);
    QCOMPARE(w->cmd(1)->text(), QString("AT+NEW"));
    QCOMPARE(w->stored(1).CmdText(), QString("AT+NEW"));
    // The new command is stored, but the stored help is still kHelp, so the 252-character help
    // line was not kept.
    QCOMPARE(w->stored(1).Help(), kHelp);
    QCOMPARE(w->cmd(1)->toolTip(), kHelp);
}

// The window starts at 748 by 131. After growing by 100 by 20, both lines are expected to be 100
// wider and the button 100 wider and 20 taller, so the lines stretch horizontally only.
void CmdListEditTest::editWindowGrowsWithItsSize() {
    CommandEditWindow& edit = *app->windows->commandEdit();
    QCOMPARE(edit.windowTitle(), QString("Command Edit"));
    edit.show();
    QCOMPARE(edit.size(), QSize(748, 131));
    const int lineWidth = edit.Cmd->width();
    const QSize button = edit.btn1->size();
    edit.resize(848, 151);
    QCOMPARE(edit.Cmd->width(), lineWidth + 100);
    QCOMPARE(edit.Help->width(), lineWidth + 100);
    QCOMPARE(edit.btn1->size(), button + QSize(100, 20));
    edit.hide();
}

void CmdListEditTest::numbersThatAreNotWholeAreReported() {
    w->find<QRadioButton>("RBModeAuto")->click();
    w->enable(1)->click();
    // Pasted text bypasses the key filters. When Return is pressed, the window reports the text as
    // not a whole number and puts back the stored value: 1000 for the pause, and list 1 for the
    // number below.
    w->pause(1)->setText("12x"); // pasted
    QTest::keyClick(w->pause(1), Qt::Key_Return);
    QCOMPARE(app->modal->messages, QStringList{"\"12x\" is not a whole number"});
    QCOMPARE(w->stored(1).PauseMs(), 1000);
    QCOMPARE(w->pause(1)->text(), QString("1000"));

    w->line("NumListEdit")->setText("3x");
    QTest::keyClick(w->line("NumListEdit"), Qt::Key_Return);
    QCOMPARE(app->modal->messages.last(), QString("\"3x\" is not a whole number"));
    QCOMPARE(w->form.store().ShownList(), 1);
    QCOMPARE(w->line("NumListEdit")->text(), QString("1"));

    // The pause-for-all button checks its line as well. "1 0" is reported, and row 1 keeps 1000
    // ms.
    w->line("EditTOAll")->setText("1 0");
    w->button("BT_TO")->click();
    QCOMPARE(app->modal->messages.last(), QString("\"1 0\" is not a whole number"));
    QCOMPARE(w->stored(1).PauseMs(), 1000);
}

QTEST_MAIN(CmdListEditTest)
#include "tst_cmdlistedit.moc"
