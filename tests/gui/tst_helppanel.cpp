/*
 * Checks the help labels by moving the pointer over controls of a shown main window and reading
 * the labels back. HoverApp sizes and shows the window, collects the label texts and reaches the
 * HelpPanel part, which reports the control it waits on and the time left before help appears.
 * Help must come only after the pointer rests on a control; a move restarts the wait, and leaving
 * for the log, a panel's background or certain controls blanks the labels and drops the pending
 * control.
 */
#include "app/HelpPanel.h"
#include "GuiTestKit.h"
#include "ui/LogView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The program on a screen, with a pointer that the test moves.
struct HoverApp {
    RunningApp app;
    WindowControls& ui;
    // Every test checks this first, before any pointer move.
    bool exposed = false;

    HoverApp() : ui(app.ui()) {
        app.form().resize(946, 731); // the offscreen screen is smaller than the design
        app.windows->showMain();
        exposed = QTest::qWaitForWindowExposed(&app.form());
    }
    QStringList labels() const {
        QStringList texts;
        for (const QLabel* l : ui.HelpLabels)
            texts << l->text();
        return texts;
    }
    // Blank means every label is empty; the " " filler lines count as text.
    bool blank() const { return labels().join(QString()).isEmpty(); }
    HelpPanel& help() { return partOf<HelpPanel>(app.form()); }
    // Moves to the centre plus offset, so a one-pixel offset is a new pointer position over the
    // same control.
    void pointTo(QWidget* w, QPoint offset = {}) {
        QTest::mouseMove(w, w->rect().center() + offset);
    }
};

QStringList blankLines(int n) {
    return QStringList(n, QStringLiteral(" "));
}

// Scans a 3-pixel grid from (2,2) for a point no child covers; the null point returned when none
// is found can never be a hit, since the scan starts at 2.
QPoint backgroundOf(const QWidget* panel) {
    for (int y = 2; y < panel->height(); y += 3)
        for (int x = 2; x < panel->width(); x += 3)
            if (!panel->childAt(x, y))
                return {x, y};
    return {};
}

} // namespace

class TestHelpPanel : public QObject {
    Q_OBJECT
private slots:
    void generalNoteAtStartUp();
    void restingOnAControlShowsItsHelp_data();
    void restingOnAControlShowsItsHelp();
    void onePixelMoveRestartsTheWait();
    void movingElsewhereBlanksAndCancels();
};

void TestHelpPanel::generalNoteAtStartUp() {
    HoverApp t;
    QVERIFY(t.exposed);
    QCOMPARE(t.labels(),
             QStringList({"Quick reference for each command",
                          " A description of the commands will be displayed here.",
                          " Editable help is displayed when you hover the mouse",
                          " pointer over the button with  the corresponding command", " ",
                          " To edit the help, you need to open the editor and ",
                          " double-click on the corresponding command in the", " editing mode. ",
                          " To display help on controls, hold the mouse pointer ",
                          " in a stationary state over the corresponding control.", " ", " "}));
    // Only the heading line is checked for bold.
    QVERIFY(t.ui.HelpLabels[0]->font().bold());
}

// Each row gives a control, the 1-based label line to check and that line's expected text.
void TestHelpPanel::restingOnAControlShowsItsHelp_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("connect") << "BTConnect" << 1 << "Create a connection";
    QTest::newRow("rescan") << "BTRescan" << 11
                            << " reassign the name in the COM port settings.   ";
    QTest::newRow("auto") << "AutoConnect" << 10 << "   возможны зависания программы.";
    QTest::newRow("time-out") << "TimeOutAns" << 1 << "Время накопления принимаемых данных";
    QTest::newRow("filter") << "FiltrLog" << 3 << " Здесь задаётся набор символов,по которым";
    QTest::newRow("on connect") << "SendAsReconn" << 10 << "   \"После ответа\" или \"Период, мс\"";
    QTest::newRow("console") << "MainStrCmd" << 8
                             << " Сtrl + ENTER - send command without deleting";
    QTest::newRow("tail") << "AddStrCmd" << 6 << " for example: $0D$0A - add \\r\\n.";
    QTest::newRow("cyclic") << "CiklSend" << 6 << "  команды.";
}

void TestHelpPanel::restingOnAControlShowsItsHelp() {
    QFETCH(QString, control);
    QFETCH(int, line);
    QFETCH(QString, text);
    HoverApp t;
    QVERIFY(t.exposed);
    auto* w = t.app.form().findChild<QWidget*>(control);
    if (control == "CiklSend") {
        // Shown only with a command file, and partly under "Send on connect".
        w->show();
        // The pointer goes 10 px in from the left edge rather than to the centre.
        QTest::mouseMove(w, QPoint(10, w->height() / 2));
    } else {
        t.pointTo(w);
    }
    // Help must not appear the moment the pointer arrives; it comes after the wait, within 5 s.
    QVERIFY(t.blank());
    QVERIFY(waitUntil([&] { return !t.blank(); }, 5000));
    QCOMPARE(t.labels().at(line - 1), text);
    // Always twelve lines, with unused ones as single spaces, never empty.
    QCOMPARE(t.labels().size(), 12);
    for (const QString& l : t.labels())
        QVERIFY(!l.isEmpty());
    QVERIFY(!t.help().pendingControl()); // a still pointer costs nothing
    if (control == "BTConnect")
        QCOMPARE(t.labels().mid(1), blankLines(11));
}

void TestHelpPanel::onePixelMoveRestartsTheWait() {
    HoverApp t;
    QVERIFY(t.exposed);
    t.pointTo(t.ui.BTConnect);
    QCOMPARE(t.help().pendingControl(), t.ui.BTConnect);
    // Once less than 600 ms remain, a one-pixel move must put the time left back above 900 ms,
    // showing the wait restarted rather than carried on.
    QVERIFY(waitUntil([&] { return t.help().restRemainingMs() < 600; }));
    t.pointTo(t.ui.BTConnect, {1, 0});
    QVERIFY(t.help().restRemainingMs() > 900);
    QVERIFY(t.blank());
    QVERIFY(waitUntil([&] { return t.ui.HelpLabels[0]->text() == "Create a connection"; }, 5000));
}

void TestHelpPanel::movingElsewhereBlanksAndCancels() {
    HoverApp t;
    QVERIFY(t.exposed);
    // Onto the log window before the second is over: blank, and no help follows.
    t.pointTo(t.ui.BTConnect);
    // Moved away before the wait is over.
    t.pointTo(t.ui.liveLog);
    QVERIFY(t.blank());
    QVERIFY(!t.help().pendingControl());

    // Leaving for a control without help cancels too, but does not blank.
    t.help().OutHelpHelp();
    const QStringList note = t.labels();
    t.pointTo(t.ui.ComPort);
    QCOMPARE(t.labels(), note);
    // AutoConnect starts a wait, and moving on to ComPort must drop it.
    t.pointTo(t.ui.AutoConnect);
    t.pointTo(t.ui.ComPort);
    QVERIFY(!t.help().pendingControl());

    // The panels blank over their own background only.
    for (QFrame* panel : {t.ui.Panel1, t.ui.MainPanel, t.ui.LogPanel}) {
        t.help().OutHelpHelp();
        // A point with no child over it, so the move lands on the panel itself.
        const QPoint background = backgroundOf(panel);
        QVERIFY(!background.isNull());
        QTest::mouseMove(panel, background);
        QVERIFY2(t.blank(), qPrintable(panel->objectName()));
    }
    // These controls blank like a background; each is shown first so the pointer can land on it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{t.ui.pausedLog, t.ui.ButtonSend, t.ui.EditAllCmd,
                                         t.ui.DelList, t.ui.ListInc, t.ui.ListDec}) {
        t.help().OutHelpHelp();
        w->show();
        t.pointTo(w);
        QVERIFY2(t.blank(), qPrintable(w->objectName()));
    }
    // Waiting past the rest time shows that no help was left pending by any of the moves above.
    QTest::qWait(HelpPanel::kRestMs + 200);
    QVERIFY(t.blank());
}

QTEST_MAIN(TestHelpPanel)
#include "tst_helppanel.moc"
