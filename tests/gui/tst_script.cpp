// Scripts in the window, driven as a user drives them against a pseudo-terminal device: the
// Script button and the log's context menu open the window, a script chosen through the
// file dialog or typed runs on the open port, and a script that never yields leaves the
// window answering until the lit button stops it.
#include "core/ExtraSettings.h"
#include "core/RxStatistics.h"
#include "DevicePlayer.h"
#include "GuiTestKit.h"
#include "LogMenuKit.h"
#include "OpenPortKit.h"
#include "receive/Receiver.h"
#include "scriptwindow/ScriptWindow.h"
#include "ui/LogView.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test gets its own pseudo-terminal device and an app connected to it, so a script has an
// open port from the start. dev is declared before app, so it is built first and destroyed last.
struct ScriptedDevice {
    PtyDevice dev{ptyLinkName("S")};
    RunningApp app;
    ScriptedDevice() { QVERIFY(connectTo(app, dev)); }

    // The script window already exists before it is shown: the tests ask whether it is visible
    // before any click opens it.
    ScriptWindow& window() { return *app.windows->script(); }
    // Looks up a child of the script window by object name, and yields null when there is none.
    template <class W> W* control(const char* name) {
        return window().findChild<W*>(QString::fromLatin1(name));
    }
    // The Script button belongs to the main window, not to the script window. While a script runs
    // its text is "Stop", and otherwise "Script...".
    QPushButton* button() { return app.find<QPushButton>("ScriptBt"); }
    QComboBox* file() { return control<QComboBox>("ScriptFile"); }
    QPushButton* run() { return control<QPushButton>("ScriptRun"); }
    QString output() { return control<QPlainTextEdit>("ScriptOutput")->toPlainText(); }
    // Reads what a screen reader would announce: the name by default, or the description when
    // asked.
    QString said(QWidget* w, QAccessible::Text what = QAccessible::Name) {
        return QAccessible::queryAccessibleInterface(w)->text(what);
    }
};

} // namespace

class TestScript : public QObject {
    Q_OBJECT
private slots:
    void buttonOpensTheWindowAndRunsAChosenScript();
    void anEndlessScriptLeavesTheWindowAnsweringAndTheButtonStopsIt();
    void aScriptNeedsAnOpenPortAndAReadableFile();
};

void TestScript::buttonOpensTheWindowAndRunsAChosenScript() {
    ScriptedDevice d;
    DevicePlayer modem(d.dev, [](QByteArray& in) {
        if (!in.contains('\r'))
            return QByteArray();
        in.clear();
        return QByteArray("\r\nOK\r\n");
    });
    const QString path = writeFile(d.app, QStringLiteral("check.js"),
                                   "send('AT', '$0D');\nprint('answer', expect(/OK/, 2000));\n");
    QVERIFY(!d.window().isVisible());
    QCOMPARE(d.said(d.button()), QStringLiteral("Script"));
    QTest::mouseClick(d.button(), Qt::LeftButton);
    QVERIFY(d.window().isVisible());
    QCOMPARE(d.window().windowTitle(), QStringLiteral("Script"));

    // The modal seam hands this path back in place of a real open dialog, so clicking ScriptOpen
    // fills the file box with it.
    d.app.modal->fileToOpen = path;
    QTest::mouseClick(d.control<QPushButton>("ScriptOpen"), Qt::LeftButton);
    QCOMPARE(d.file()->currentText(), path);
    QTest::mouseClick(d.run(), Qt::LeftButton);

    QVERIFY(waitUntil([&] { return d.output().contains(QStringLiteral("The script ended.")); }));
    // The output holds exactly three lines: the start line naming the file, the printed arguments
    // joined by a space, and the end line.
    QCOMPARE(d.output(), QStringLiteral("Running %1\nanswer OK\nThe script ended.").arg(path));
    QCOMPARE(modem.heard(), QByteArray("AT\r"));
    QCOMPARE(d.said(d.control<QLabel>("ScriptState"), QAccessible::Description),
             QStringLiteral("No script is running"));
    QCOMPARE(d.button()->text(), QStringLiteral("Script..."));
    // What it printed is in the log too, and the script is first among the last ones.
    QVERIFY(waitUntil(
        [&] { return d.app.ui().liveLog->toPlainText().contains(QStringLiteral("answer OK")); }));
    // After one run, the recent list kept under ScriptWindow::RecentKey holds this path alone.
    QCOMPARE(
        d.app.stores().extraSettings.value(QLatin1String(ScriptWindow::RecentKey)).toStringList(),
        QStringList{path});
}

void TestScript::anEndlessScriptLeavesTheWindowAnsweringAndTheButtonStopsIt() {
    ScriptedDevice d;
    const QString path =
        writeFile(d.app, QStringLiteral("spin.js"), "print('spinning');\nwhile (true) {}\n");
    QVERIFY(chooseFromLogMenu(d.app.ui().liveLog, QStringLiteral("Script...")));
    QVERIFY(QTest::qWaitForWindowActive(&d.window()));
    // Typed into the file box, focused by a click, and run with Return.
    QTest::mouseClick(d.file()->lineEdit(), Qt::LeftButton);
    // The click gave the line edit focus, so the keys go to whatever has focus, as a user's typing
    // would.
    QTest::keyClicks(QApplication::focusWidget(), path);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Seeing "spinning" proves the script has started. Its loop never returns, so everything after
    // this runs while the script is still going.
    QVERIFY(waitUntil([&] { return d.output().contains(QStringLiteral("spinning")); }));
    QCOMPARE(d.button()->text(), QStringLiteral("Stop"));
    QCOMPARE(d.said(d.button()), QStringLiteral("Stop the script"));
    QVERIFY(d.said(d.button(), QAccessible::Description).contains(QStringLiteral("spin.js")));
    QVERIFY(!d.run()->isEnabled());

    // The window still reads the port and shows what comes while the script spins.
    auto& receiver = partOf<Receiver>(d.app.form());
    // The count is taken first, so a rise shows that the port is still being read while the script
    // spins.
    const auto before = receiver.statistics().rxPackets();
    QVERIFY(d.dev.write("still here\r\n"));
    QVERIFY(waitUntil([&] { return receiver.statistics().rxPackets() > before; }));
    QVERIFY(waitUntil(
        [&] { return d.app.ui().liveLog->toPlainText().contains(QStringLiteral("still here")); }));

    // The stop has to land within a second, timed from the click.
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(d.button(), Qt::LeftButton);
    QVERIFY(waitUntil(
        [&] { return d.output().endsWith(QStringLiteral("The script was stopped.")); }, 1000));
    QVERIFY(t.elapsed() < 1000);
    QCOMPARE(d.button()->text(), QStringLiteral("Script..."));
    QVERIFY(d.run()->isEnabled());
}

void TestScript::aScriptNeedsAnOpenPortAndAReadableFile() {
    ScriptedDevice d;
    QTest::mouseClick(d.button(), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(&d.window()));
    QTest::mouseClick(d.file()->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), d.app.dir.filePath(QStringLiteral("none.js")));
    // The file does not exist. The message is written at once on the click, with the path first
    // and the reason after the colon.
    QTest::mouseClick(d.run(), Qt::LeftButton);
    QVERIFY(d.output().startsWith(
        QStringLiteral("Cannot read the script %1: ").arg(d.app.dir.filePath("none.js"))));
    // This closes the port that the constructor opened.
    QTest::mouseClick(d.app.find<QPushButton>("BTConnect"), Qt::LeftButton);
    QVERIFY(!d.app.form().portIsOpen());
    QTest::mouseClick(d.run(), Qt::LeftButton);
    // The file is still missing, yet the output ends with the port message, and the button stays
    // ready for a new script.
    QVERIFY(d.output().endsWith(QStringLiteral("Connect first: a script runs on the open port.")));
    QCOMPARE(d.button()->text(), QStringLiteral("Script..."));
}

QTEST_MAIN(TestScript)
#include "tst_script.moc"
