// The main settings survive a restart of the real window, and no settings file,
// however short or damaged, stops the program from starting.
#include "RestartKit.h"
#include "ui/LogView.h"

#include "app/Appearance.h"
#include "app/StatsPanel.h"
#include "core/MainSettings.h"
#include "macros/MacroPanel.h"
#include "receive/Receiver.h"
#include "transmit/SendModes.h"
#include "ui/Colours.h"
#include "ui/UpDownArrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kAutoConnectWarning =
    QStringLiteral("With AutoConnect enabled, some COM port drivers may have errors!");
const QColor kLime(0, 255, 0);
const QColor kBlack(0, 0, 0);

QColor base(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}
QColor text(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

// QByteArray::replace with a length equal to the new bytes' size overwrites in place, so the
// record keeps its length as long as offset plus size stays inside it.
void setBytes(QByteArray& record, int offset, const QByteArray& bytes) {
    record.replace(offset, bytes.size(), bytes);
}

} // namespace

// Each case starts a RunningApp on its own working directory; restart() rebuilds the window from
// the files written at shutdown, and app.modal records every message box and question instead of
// showing them.
class TstSettingsRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void everyFieldRoundTrips();
    void sendModeCodeOnStart_data();
    void sendModeCodeOnStart();
    void damagedFileNeverStopsStartUp_data();
    void damagedFileNeverStopsStartUp();
    void failedWriteKeepsWindowOpen();
};

void TstSettingsRoundTrip::everyFieldRoundTrips() {
    RunningApp app;
    WindowControls& ui = app.ui();
    // After this edit the settings still hold an earlier port name, captured next and compared
    // after the restart.
    ui.ComPort->setEditText(QStringLiteral("ttyLongName1")); // 12 characters: not stored
    const QString storedPort = app.stores().mainSettings.portName();
    ui.BaudRate->lineEdit()->clear();
    QTest::keyClicks(ui.BaudRate->lineEdit(), QStringLiteral("250000"));
    ui.ComBits->setCurrentIndex(2);
    ui.ComStopBits->setCurrentIndex(1);
    // Checking AutoConnect brings up kAutoConnectWarning; by the check after the restart exactly
    // one copy of it has been recorded.
    ui.AutoConnect->click();
    // Three steps up from the start value; the test only requires the result to be above zero and
    // the same after the restart.
    for (int i = 0; i < 3; ++i)
        ui.TimeOutRx->upButton()->click();
    const qint32 timeRx = partOf<Receiver>(app.form()).timeRx();
    QVERIFY(timeRx > 0);
    ui.FiltrLog->setText(QStringLiteral("ERR"));
    ui.RBCapt->click();
    ui.VisTime->click();
    ui.CntBytesBox->click();
    ui.RBAA->click();
    // A cleared period is not kept empty: after the restart the field reads "1000".
    ui.PeriodTX->clear();
    ui.SendAsReconn->click();
    ui.MainStrCmd->setText(QStringLiteral("AT+GMR"));
    ui.RbData->click(); // shows the list again, its own tail included
    ui.AddStrCmd->setText(QStringLiteral("$0D$0A"));
    // List 7 rather than 1, because on list 1 ListDec is disabled (see
    // damagedFileNeverStopsStartUp), so the restart must bring back a list that enables it.
    partOf<MacroPanel>(app.form()).setCurrentList(7);
    ui.HSBt->click();
    app.stores().mainSettings.setShowSendMode(true);
    for (int i = 0; i < 4; ++i)
        ui.BTPalitra->click(); // lime on black
    QFont chosen(QStringLiteral("Serif"), 14);
    chosen.setBold(true);
    chosen.setItalic(true);
    // The scripted host answers the font dialog opened by BTFont with this font, so no real dialog
    // appears.
    app.modal->fontToChoose = chosen;
    ui.BTFont->click();

    // From here on r and form are the controls and window built by the restart, not the ones
    // edited above.
    restart(app);
    WindowControls& r = app.ui();
    MainWindow& form = app.form();
    QCOMPARE(app.modal->messages.count(kAutoConnectWarning), 1);
    // Cut to the field's 10 characters it would name another device: the stored name stays.
    QCOMPARE(app.stores().mainSettings.portName(), storedPort);
    // The name must not come back cut to the combo box's 10 characters.
    QVERIFY(r.ComPort->currentText() != QStringLiteral("ttyLongNam"));
    QCOMPARE(r.BaudRate->currentText(), QStringLiteral("250000"));
    QCOMPARE(r.ComBits->currentIndex(), 2);
    QCOMPARE(r.ComStopBits->currentIndex(), 1);
    QVERIFY(r.AutoConnect->isChecked());
    QCOMPARE(partOf<Receiver>(form).timeRx(), timeRx);
    // The restored time-out is shown in the TimeOutAns label, whose background is painted
    // Colours::kYellow.
    QVERIFY(r.TimeOutAns->text().contains(QString::number(timeRx)));
    QCOMPARE(r.TimeOutAns->palette().color(QPalette::Window), Colours::kYellow);
    QCOMPARE(r.FiltrLog->text(), QStringLiteral("ERR"));
    // The non-empty filter paints the filter line yellow, and the capture button's tooltip names
    // the filter.
    QCOMPARE(base(r.FiltrLog), Colours::kYellow);
    QVERIFY(r.RBCapt->toolTip().contains(QStringLiteral("ERR")));
    QVERIFY(r.RBCapt->isChecked());
    QVERIFY(r.VisTime->isChecked());
    QVERIFY(r.CntBytesBox->isChecked());
    QVERIFY(r.RBAA->isChecked());
    // The RBAA radio button and the SendModes state must agree on AfterAnswer after the restart.
    QVERIFY(partOf<SendModes>(form).mode() == SendMode::AfterAnswer);
    QCOMPARE(r.PeriodTX->text(), QStringLiteral("1000"));
    QVERIFY(r.SendAsReconn->isChecked());
    QCOMPARE(r.MainStrCmd->text(), QStringLiteral("AT+GMR"));
    // The shown tail is the macro list's own; the saved one stays in the record.
    QCOMPARE(app.stores().mainSettings.tailLine(), QStringLiteral("$0D$0A"));
    QVERIFY(r.RbData->isChecked());
    QVERIFY(!r.RBName->isChecked());
    QCOMPARE(partOf<MacroPanel>(form).GetCurrentList(), 7);
    // Enabled because the restored list is 7, not the first one.
    QVERIFY(r.ListDec->isEnabled());
    QVERIFY(partOf<StatsPanel>(form).isChosen());
    // HSBt was clicked once before the restart; its restored state shows the stats panel and
    // offers "Show help".
    QCOMPARE(r.HSBt->text(), QStringLiteral("Show help"));
    QVERIFY(!r.PStats->isHidden());
    QVERIFY(app.stores().mainSettings.ShowSendMode());

    // Every one of these log and input widgets must get the restored colour scheme, not only the
    // one that was clicked.
    for (QWidget* w :
         std::initializer_list<QWidget*>{r.liveLog, r.liveCompanion, r.MainStrCmd, r.AddStrCmd,
                                         r.FastOldCmd, r.OldCmdList, r.LBTail}) {
        QCOMPARE(base(w), kBlack);
        QCOMPARE(text(w), kLime);
    }
    // The chosen size reaches both the live and the paused log and the Appearance state, which the
    // shutdown writes back as fontSize.
    QCOMPARE(r.liveLog->font().pointSize(), 14);
    QVERIFY(r.liveLog->font().bold() && r.liveLog->font().italic());
    QCOMPARE(r.pausedLog->font().pointSize(), 14);
    QCOMPARE(partOf<Appearance>(form).logFontSize(), 14);

    // The cycle starts over at every start: the next click gives the first scheme.
    r.BTPalitra->click();
    QCOMPARE(base(r.MainStrCmd), QApplication::palette().color(QPalette::Mid));
    QCOMPARE(text(r.MainStrCmd), QApplication::palette().color(QPalette::Text));
}

// Send-mode codes read from byte 298 of the record: 4 gives Periodic, while 0 and 9 are both taken
// as Manual.
void TstSettingsRoundTrip::sendModeCodeOnStart_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("checked");
    QTest::newRow("0 is Manual") << 0 << "RBManual";
    QTest::newRow("9 is Manual") << 9 << "RBManual";
    QTest::newRow("4 is Periodic") << 4 << "RBPeriod";
}

void TstSettingsRoundTrip::sendModeCodeOnStart() {
    QFETCH(int, code);
    QFETCH(QString, checked);
    RunningApp app;
    // RBWC is stored as code 2, which is checked in the written record before it is changed.
    app.ui().RBWC->click();
    app.form().close();
    QByteArray record = readFile(app.dir.filePath(kCfgVexaFileName));
    // The record written at close is always exactly MainSettings::kSize bytes long.
    QCOMPARE(record.size(), MainSettings::kSize);
    QCOMPARE(int(record[298]), 2);
    // Only the send-mode byte is changed; every other byte stays as the app wrote it.
    record[298] = char(code);
    writeFile(app, kCfgVexaFileName, record);

    restart(app);
    QVERIFY(app.find<QRadioButton>(checked.toLatin1().constData())->isChecked());
    // Manual is value 1 in SendMode, so code 9 yields 1 and code 4 yields 4.
    QCOMPARE(int(partOf<SendModes>(app.form()).mode()), code == 4 ? 4 : 1);
}

void TstSettingsRoundTrip::damagedFileNeverStopsStartUp_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("reported");

    // The damage starts from a whole default record, so only the fields listed below are out of
    // range.
    QByteArray outOfRange = MainSettings().raw();
    setBytes(outOfRange, 0, QByteArray::fromHex("00000000"));   // font size 0
    setBytes(outOfRange, 4, QByteArray::fromHex("78563412"));   // no colour at all
    setBytes(outOfRange, 12, QByteArray(1, char(0xFF)));        // port name length past its 10
    setBytes(outOfRange, 23, QByteArray::fromHex("C86363"));    // list positions 200, 99, 99
    setBytes(outOfRange, 28, QByteArray::fromHex("FBFFFFFF"));  // time-out -5
    setBytes(outOfRange, 284, QByteArray::fromHex("A0860100")); // font size 100000
    setBytes(outOfRange, 288, QByteArray::fromHex("630000FF")); // unknown system colour 99
    // Send-mode code 9, which sendModeCodeOnStart shows is taken as Manual.
    setBytes(outOfRange, 298, QByteArray(1, char(9)));
    setBytes(outOfRange, 808, QByteArray::fromHex("F4010000")); // list 500

    // Empty is "not yet written" (a first run that never shut down): no message.
    QTest::newRow("empty, left by a run that never shut down") << QByteArray() << false;
    // A file shorter than a record is the one case here that produces a message naming CfgVexa.
    QTest::newRow("short") << QByteArray(100, 'A') << true;
    QTest::newRow("whole record, values out of range") << outOfRange << false;
    // Longer than a record and all 0xFF, yet no message is expected.
    QTest::newRow("longer, every byte 0xFF") << QByteArray(6000, char(0xFF)) << false;
}

void TstSettingsRoundTrip::damagedFileNeverStopsStartUp() {
    QFETCH(QByteArray, file);
    QFETCH(bool, reported);
    // The callback writes the case's bytes as the settings file into the working directory, so the
    // app starts from them.
    RunningApp app(
        [&](const QString& dir) { writeFile(QDir(dir).filePath(kCfgVexaFileName), file); });
    MainWindow& form = app.form();
    WindowControls& ui = app.ui();

    // The start-up ran to its end: the clock it starts last is running.
    QVERIFY(!app.ui().TextTime->text().isEmpty());
    QVERIFY(!ui.TextTime->text().isEmpty()); // the last start-up steps ran
    // A report is any recorded message that mentions CfgVexa; it must appear only for the short
    // file.
    const bool errorShown =
        std::any_of(app.modal->messages.begin(), app.modal->messages.end(),
                    [](const QString& m) { return m.contains(QLatin1String("CfgVexa")); });
    QCOMPARE(errorShown, reported);
    // Whatever the file holds, the values come out clamped: list 1 to 100, time-out at least 0,
    // log font 2 to 100, port text at most 10 characters.
    QVERIFY(partOf<MacroPanel>(form).GetCurrentList() >= 1 &&
            partOf<MacroPanel>(form).GetCurrentList() <= 100);
    QVERIFY(partOf<Receiver>(form).timeRx() >= 0);
    QVERIFY(partOf<Appearance>(form).logFontSize() >= 2 &&
            partOf<Appearance>(form).logFontSize() <= 100);
    QCOMPARE(ui.liveLog->font().pointSize(), partOf<Appearance>(form).logFontSize());
    QVERIFY(ui.ComPort->currentText().size() <= 10);
    QVERIFY(ui.RBManual->isChecked());
    QVERIFY(partOf<SendModes>(form).mode() == SendMode::Manual);
    if (reported) {
        // The controls keep their start values.
        QCOMPARE(ui.PeriodTX->text(), QStringLiteral("1000"));
        QCOMPARE(ui.ComBits->currentText(), QStringLiteral("8"));
        QVERIFY(ui.RBName->isChecked());
    }
    if (file.size() == MainSettings::kSize) {
        QCOMPARE(ui.BaudRate->currentIndex(), -1);
        QCOMPARE(ui.ComBits->currentIndex(), -1);
        QCOMPARE(partOf<MacroPanel>(form).GetCurrentList(), 1);
        QVERIFY(!ui.ListDec->isEnabled());
        QCOMPARE(text(ui.MainStrCmd), QApplication::palette().color(QPalette::Text));
    }
    // A shutdown after such a start writes a whole, sound record.
    QVERIFY(app.form().close());
    // The file is parsed back so its font size can be matched with the clamped size the window
    // used, e.g. 0 or 100000 stored, a value from 2 to 100 written.
    const MainSettings saved(readFile(app.dir.filePath(kCfgVexaFileName)));
    QCOMPARE(readFile(app.dir.filePath(kCfgVexaFileName)).size(), MainSettings::kSize);
    QCOMPARE(saved.fontSize(), partOf<Appearance>(form).logFontSize());
}

void TstSettingsRoundTrip::failedWriteKeepsWindowOpen() {
    RunningApp app;
    app.form().show();
    const QString cfg = app.dir.filePath(QString::fromLatin1(kCfgVexaFileName));
    const QString macros = app.dir.filePath(QStringLiteral("CmdConfig"));
    // Putting a directory where the settings file was makes the write at close fail.
    QVERIFY(QFile::remove(cfg));
    QVERIFY(QDir().mkdir(cfg)); // nothing can replace a directory with a file
    // The macro file is removed so that its reappearance proves it was written despite the
    // settings failure.
    QVERIFY(QFile::remove(macros));
    // Messages shown during start-up are counted so that the close can be checked to add none.
    const int shown = int(app.modal->messages.size());

    // A failed write makes close() return false and asks one question naming the path instead of
    // showing a message.
    QVERIFY(!app.form().close()); // the user stays, to fix the directory
    QVERIFY(app.form().isVisible());
    QCOMPARE(app.modal->messages.size(), shown);
    QCOMPARE(app.modal->questions.size(), 1);
    QVERIFY(app.modal->questions.last().contains(cfg));
    QVERIFY(QFile::exists(macros)); // the macros are saved all the same
    // The window keeps running: its clock goes on.
    const QString clock = app.ui().TextTime->text();
    // Waits up to 5000 ms for the clock label to change, which it only does while the window keeps
    // running.
    QVERIFY(waitUntil([&] { return app.ui().TextTime->text() != clock; }, 5000));

    // With the directory gone the second close succeeds and writes a full-size record.
    QVERIFY(QDir().rmdir(cfg));
    QVERIFY(app.form().close());
    QCOMPARE(readFile(app.dir.filePath(kCfgVexaFileName)).size(), MainSettings::kSize);
    QVERIFY(QFile::exists(macros));
}

QTEST_MAIN(TstSettingsRoundTrip)
#include "tst_settings_roundtrip.moc"
