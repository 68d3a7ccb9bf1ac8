/*
 * Checks the window that lists sent commands, driven through the CSLbt button and through sends on
 * the main window. While the window is open, the button is bold and underlined and each send adds
 * a line. With ChMode on, a hex send is marked "[H]" and an ASCII one "[A]", and that choice is
 * kept in ShowSendMode. Sends made while the window is closed are not listed, and pbFlow counts
 * lines up to the limit of 500, past which the list empties. The window copies the main log's
 * colours and font only while it is open, and on a resize its controls keep their places.
 */
#include "OpenPortKit.h"
#include "transmit/SentCommandsWindow.h"
#include "transmit/SentLogControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/LogView.h"
#include <QProgressBar>
#include <QPushButton>

namespace {

// The CSLbt button's font shows whether the list window is open.
bool boldUnderlined(const QWidget* w) {
    return w->font().bold() && w->font().underline();
}

// An empty log gives an empty list rather than a list holding one empty string.
QStringList lines(const SentCommandsWindow* w) {
    const QString text = w->WindowLog->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

} // namespace

class TestSentLog : public QObject {
    Q_OBJECT
private slots:
    void listsSendsWhileOpenWithTheirMarks();
    void emptiesItselfPastFiveHundredLines();
    void typedCommandsWithTheDefaultTailAreOneLineEach();
    void followsTheMainLogLookAndKeepsItsLayout();
};

void TestSentLog::listsSendsWhileOpenWithTheirMarks() {
    RunningApp app;
    PtyDevice dev(ptyLinkName("SL"));
    QVERIFY(connectTo(app, dev));
    MainWindow& form = app.form();
    SentCommandsWindow* w = app.windows->dataSendLog();
    auto* lsc = app.find<QPushButton>("CSLbt");

    // This send comes before the window opens, so it never shows in the list.
    form.sendBytes("before", "", false);
    lsc->click();
    QVERIFY(w->isVisible() && !w->isModal());
    QVERIFY(partOf<SentLogControl>(form).isOpen());
    QVERIFY(boldUnderlined(lsc));
    QCOMPARE(w->windowTitle(), QStringLiteral("List of sent commands "));
    QVERIFY(!w->ChMode->isChecked());

    form.sendBytes("AT", "", false);
    // Only sends after this click carry a mark: "AT" has none, "01 A0" sent as hex gets "[H]", and
    // "ATI" gets "[A]".
    w->ChMode->click();
    QVERIFY(app.stores().mainSettings.ShowSendMode());
    form.sendBytes("01 A0", "", true);
    form.sendBytes("ATI", "", false);
    // Lines are drawn after the send, so the check retries until they appear.
    QTRY_COMPARE(lines(w), QStringList({"AT", "[H] 01 A0", "[A] ATI"}));

    w->close();
    QVERIFY(!partOf<SentLogControl>(form).isOpen());
    QVERIFY(!boldUnderlined(lsc));
    // This send happens while the window is closed. On reopening, the list and its count of 3 are
    // unchanged and the mode check is kept.
    form.sendBytes("while closed", "", false);
    lsc->click();
    QVERIFY(w->ChMode->isChecked());
    QCOMPARE(lines(w), QStringList({"AT", "[H] 01 A0", "[A] ATI"}));
    QCOMPARE(w->pbFlow->value(), 3);

    // Unchecking ChMode writes false back to the setting.
    w->ChMode->click();
    QVERIFY(!app.stores().mainSettings.ShowSendMode());
}

void TestSentLog::emptiesItselfPastFiveHundredLines() {
    RunningApp app;
    SentCommandsWindow* w = app.windows->dataSendLog();
    app.find<QPushButton>("CSLbt")->click();
    // The bar's maximum matches the limit of 500 lines.
    QCOMPARE(w->pbFlow->maximum(), 500);
    for (int i = 1; i <= 500; ++i)
        partOf<SentLogControl>(app.form()).WriteLogSendData(QByteArray::number(i), false);
    QTRY_COMPARE(w->lineCount(), 500);
    QCOMPARE(w->pbFlow->value(), 500);
    QCOMPARE(lines(w).last(), QStringLiteral("500"));

    // The 501st line empties the whole list rather than dropping the oldest line, so the count and
    // the bar fall to 0.
    partOf<SentLogControl>(app.form()).WriteLogSendData("501", false);
    QTRY_COMPARE(w->lineCount(), 0);
    QCOMPARE(w->pbFlow->value(), 0);

    partOf<SentLogControl>(app.form()).WriteLogSendData("502", false);
    QTRY_COMPARE(lines(w), QStringList{"502"});
    QCOMPARE(w->pbFlow->value(), 1);
    // Clear empties the list at once, with no wait for drawing.
    w->ClrButton->click();
    QCOMPARE(w->lineCount(), 0);
    QCOMPARE(w->pbFlow->value(), 0);

    // Lines that come faster than the window is drawn are shown together, with the limit
    // applied as if each had come alone: emptied after 501 and after 1002.
    for (int i = 1; i <= 1003; ++i)
        partOf<SentLogControl>(app.form()).WriteLogSendData(QByteArray::number(i), false);
    QTRY_COMPARE(lines(w), QStringList{"1003"});
    QCOMPARE(w->pbFlow->value(), 1);
    // Lines sent before a click on Clear go with it, also where they were not drawn yet.
    partOf<SentLogControl>(app.form()).WriteLogSendData("1004", false);
    w->ClrButton->click();
    // The short wait lets any pending drawing run, so a "1004" not yet drawn would show up here if
    // Clear had left it.
    QTest::qWait(20);
    QCOMPARE(w->lineCount(), 0);
}

// The default tail is a carriage return: it ends the command's line, it adds none.
void TestSentLog::typedCommandsWithTheDefaultTailAreOneLineEach() {
    RunningApp app;
    PtyDevice dev(ptyLinkName("ST"));
    QVERIFY(connectTo(app, dev));
    SentCommandsWindow* w = app.windows->dataSendLog();
    app.find<QPushButton>("CSLbt")->click();
    app.form().show();
    QVERIFY(QTest::qWaitForWindowActive(&app.form()));
    auto* console = app.find<QLineEdit>("MainStrCmd");
    QCOMPARE(app.find<QLineEdit>("AddStrCmd")->text(), QStringLiteral("$0D"));
    QTest::mouseClick(console, Qt::LeftButton);
    for (const char* command : {"AT", "ATI", "AT+GMR"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(command));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // The 14 bytes are "AT\r" (3), "ATI\r" (4) and "AT+GMR\r" (7): each command carries one
    // carriage return and no extra line end.
    QCOMPARE(dev.read(14, 2000), QByteArray("AT\rATI\rAT+GMR\r"));
    QTRY_COMPARE(lines(w), QStringList({"AT", "ATI", "AT+GMR"}));
    QCOMPARE(w->pbFlow->value(), 3);
}

void TestSentLog::followsTheMainLogLookAndKeepsItsLayout() {
    RunningApp app;
    SentCommandsWindow* w = app.windows->dataSendLog();
    auto* mainLog = app.find<LogView>("MainWindow");
    // An odd point size also turns italic on, so the two looks differ in more than size: 14 is
    // upright and 17 italic.
    const auto restyle = [&](const QColor& base, const QColor& text, int points) {
        QPalette p = mainLog->palette();
        p.setColor(QPalette::Base, base);
        p.setColor(QPalette::Text, text);
        mainLog->setPalette(p);
        QFont f = mainLog->font();
        f.setPointSize(points);
        f.setItalic(points % 2 == 1);
        mainLog->setFont(f);
    };
    const auto looksLikeMain = [&] {
        const QPalette p = w->WindowLog->palette();
        return p.color(QPalette::Base) == mainLog->palette().color(QPalette::Base) &&
               p.color(QPalette::Text) == mainLog->palette().color(QPalette::Text) &&
               w->WindowLog->font() == mainLog->font();
    };

    restyle(Qt::black, Qt::green, 14);
    app.find<QPushButton>("CSLbt")->click();
    // The look is copied when the window opens, and a change made while it is open is followed
    // too.
    QVERIFY(looksLikeMain());
    restyle(Qt::red, Qt::blue, 17); // colour scheme and font chosen while it is open
    QVERIFY(looksLikeMain());

    // Growing the window: the list takes it all, the bar the width, the button keeps its corner.
    QCOMPARE(w->size(), QSize(599, 373));
    // Geometries are taken before the resize. Growing by 100 by 40 widens and heightens the list,
    // moves Clear both ways, moves ChMode down only, and moves the bar down while widening it.
    const QRect list = w->WindowLog->geometry(), clear = w->ClrButton->geometry();
    const QRect mode = w->ChMode->geometry(), bar = w->pbFlow->geometry();
    w->resize(w->width() + 100, w->height() + 40);
    QCOMPARE(w->WindowLog->geometry(), list.adjusted(0, 0, 100, 40));
    QCOMPARE(w->ClrButton->geometry(), clear.translated(100, 40));
    QCOMPARE(w->ChMode->geometry(), mode.translated(0, 40));
    QCOMPARE(w->pbFlow->geometry(), bar.translated(0, 40).adjusted(0, 0, 100, 0));

    // Once the window is closed the main log's changes are no longer copied, so the looks part.
    w->close();
    restyle(Qt::cyan, Qt::black, 10);
    QVERIFY(!looksLikeMain());
}

QTEST_MAIN(TestSentLog)
#include "tst_sentlog.moc"
