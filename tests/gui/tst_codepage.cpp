// The code page of the traffic, chosen in the settings window: what a device sends in
// UTF-8 is shown and logged whole, typed and stored text goes out in the chosen code
// page, and the stored files stay what they were.
#include "MacroTestKit.h"
#include "OpenPortKit.h"
#include "RestartKit.h"

#include "app/SettingsWindow.h"
#include "core/CmdHistory.h"
#include "core/CodePage.h"
#include "core/DisplayLines.h"
#include "core/ExtraSettings.h"
#include "core/MainSettings.h"
#include "receive/LogFileControl.h"
#include "receive/LogNameWindow.h"
#include "receive/LogViews.h"
#include "receive/OpenLogFileWindow.h"
#include "session/Session.h"
#include "ui/LogView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

namespace {

const QStringList kStoredFiles = {"CfgVexa", "CmdConfig", "AddCmd", "OldCmdList"};

// Opens "Sett", picks the code page whose name starts with `key` by keyboard in its list,
// and saves with "Save and Exit", as a user does. The name the list showed is returned.
QString chooseCodePage(RunningApp& app, const QString& key) {
    QString chosen;
    app.modal->onDialog = [&](QDialog* d) {
        auto* s = qobject_cast<SettingsWindow*>(d);
        if (!s)
            return int(QDialog::Rejected);
        s->show();
        s->activateWindow();
        if (!QTest::qWaitForWindowActive(s))
            return int(QDialog::Rejected);
        // The list comes right before "ANSI colours" and "Save and Exit", the last stops of
        // the window's Tab chain before the first line.
        QTest::mouseClick(s->EdtDirLog, Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        if (QApplication::focusWidget() != s->CBCodePage)
            return int(QDialog::Rejected);
        QTest::keyClicks(QApplication::focusWidget(), key);
        chosen = s->CBCodePage->currentText();
        QTest::mouseClick(s->sendAnsBT1, Qt::LeftButton);
        return s->result();
    };
    QTest::mouseClick(app.ui().SettBt, Qt::LeftButton);
    app.modal->onDialog = nullptr;
    return chosen;
}

// The code page the settings window shows when it opens.
QString shownCodePage(RunningApp& app) {
    QString shown;
    app.modal->onDialog = [&](QDialog* d) {
        if (auto* s = qobject_cast<SettingsWindow*>(d))
            shown = s->CBCodePage->currentText();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(app.ui().SettBt, Qt::LeftButton);
    app.modal->onDialog = nullptr;
    return shown;
}

// "Start" and "Stop" of the log file, answering its two questions as a user does.
void clickStartLog(RunningApp& app) {
    app.modal->onDialog = [](QDialog* d) {
        if (auto* name = qobject_cast<LogNameWindow*>(d)) {
            name->show();
            name->sendAnsBT1->click();
            return name->result();
        }
        auto* open = qobject_cast<OpenLogFileWindow*>(d);
        open->show();
        open->sendAnsBT1->click(); // "No": the editor is not started
        return open->result();
    };
    app.ui().StartLog->click();
    app.modal->onDialog = nullptr;
}

QStringList viewLines(RunningApp& app, LogView* view) {
    partOf<LogViews>(app.form()).flushPending();
    return view->toPlainText().split(QLatin1Char('\n'));
}

QString spacedHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper()) + QLatin1Char(' ');
}

void showActive(RunningApp& app) {
    app.form().show();
    app.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.form()));
}

} // namespace

class TstCodePage : public QObject {
    Q_OBJECT
private slots:
    void utf8SplitBetweenPacketsIsShownAndLoggedWhole();
    void typedAndStoredTextGoesOutInTheChosenCodePage_data();
    void typedAndStoredTextGoesOutInTheChosenCodePage();
    void storedFilesStayByteIdenticalAndTheChoiceIsKept();
    void logWindowsBreakLinesAtEveryCarriageReturn();
};

// "Привет, мир ✓" arrives in three packets cut inside "р" and inside "✓", then a byte
// that is no UTF-8: each line shows whole characters, its companion the packet's own
// bytes and count, and the log file holds the same lines in UTF-8.
void TstCodePage::utf8SplitBetweenPacketsIsShownAndLoggedWhole() {
    PtyDevice dev(ptyLinkName("CP1"));
    RunningApp app;
    QCOMPARE(chooseCodePage(app, QStringLiteral("U")), QStringLiteral("UTF-8"));
    QVERIFY(connectTo(app, dev));
    WindowControls& ui = app.ui();
    ui.CntBytesBox->click();
    clickStartLog(app);
    const QString logPath = partOf<LogFileControl>(app.form()).state().path;
    QVERIFY(QFile::exists(logPath));

    const QByteArray all = QStringLiteral("Привет, мир ✓").toUtf8();
    const QList<QByteArray> packets = {all.left(3), all.mid(3, 19), all.mid(22), "\xFFok"};
    QCOMPARE(uchar(all.at(2)), uchar(0xD1));  // the first byte of "р"
    QCOMPARE(uchar(all.at(21)), uchar(0xE2)); // the first byte of "✓"
    for (int i = 0; i < packets.size(); ++i) {
        QVERIFY(dev.write(packets[i]));
        QVERIFY(waitUntil([&] { return app.form().session().statistics().rxPackets() > i; }));
    }
    clickStartLog(app); // stop

    const QStringList texts = {QStringLiteral(" [ 3 ] П"), QStringLiteral(" [ 19 ] ривет, мир "),
                               QStringLiteral(" [ 2 ] ✓"), QStringLiteral(" [ 3 ] \uFFFDok")};
    QCOMPARE(viewLines(app, ui.liveLog), texts);
    QStringList hex;
    for (const QByteArray& p : packets)
        hex << QStringLiteral(" [ %1 ] ").arg(p.size()) + spacedHex(p);
    QCOMPARE(viewLines(app, ui.liveCompanion), hex);
    QCOMPARE(readFile(logPath), (texts.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
    QVERIFY(waitUntil([&] { return ui.StaticText3->text() == QStringLiteral("TX: 0 RX: 27"); }));
}

// The console line, a macro stored in Windows-1251 and a command file's list, in each code
// page: a character the code page has no bytes for goes out as one "?", even one beyond
// 16 bits. The history file keeps what was typed, in Windows-1251: what that code page
// holds stays, though the traffic's code page lacks it.
void TstCodePage::typedAndStoredTextGoesOutInTheChosenCodePage_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("console");
    QTest::addColumn<QByteArray>("macro");
    QTest::addColumn<QString>("fileLine"); // the console's bytes read back from a file
    QTest::addColumn<QByteArray>("history");
    QTest::newRow("Windows-1251") << "W" << QByteArray("\xC6??") << QByteArray("\xC6")
                                  << QStringLiteral("Ж??") << QByteArray("\xC6??");
    QTest::newRow("UTF-8") << "U" << QStringLiteral("Ж✓😀").toUtf8() << QByteArray("\xD0\x96")
                           << QStringLiteral("Ж✓😀") << QByteArray("\xC6??");
    QTest::newRow("ISO-8859-1") << "I" << QByteArray("???") << QByteArray("?")
                                << QStringLiteral("???") << QByteArray("\xC6??");
}

void TstCodePage::typedAndStoredTextGoesOutInTheChosenCodePage() {
    QFETCH(QString, key);
    QFETCH(QByteArray, console);
    QFETCH(QByteArray, macro);
    QFETCH(QString, fileLine);
    QFETCH(QByteArray, history);
    const QString text = QStringLiteral("Ж✓😀");
    PtyDevice dev(ptyLinkName("CP2"));
    RunningApp app([](const QString& dir) {
        MacroStore store;
        const QString path = QDir(dir).filePath(QString::fromLatin1(kCmdConfigFileName));
        store.load(path);
        store.SetCmdData(1, 1, QStringLiteral("Ж"));
        QVERIFY(store.save(path).error.isEmpty());
    });
    chooseCodePage(app, key);
    QVERIFY(connectTo(app, dev));
    showActive(app);

    QApplication::clipboard()->setText(text);
    QTest::mouseClick(app.find<QLineEdit>("MainStrCmd"), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{console});
    QCOMPARE(app.stores().history.slot(1), history);

    QTest::mouseClick(app.find<QRadioButton>("RBWC"), Qt::LeftButton);
    QTest::mouseClick(app.find<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{macro});

    // A command file is text in the chosen code page: shown as such, sent as it is.
    app.modal->fileToOpen = writeFile(app, QStringLiteral("commands.txt"), console + "\r\n");
    QTest::mouseClick(app.find<QPushButton>("ButtonReadFile"), Qt::LeftButton);
    auto* list = app.find<QListWidget>("OldCmdList");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), fileLine);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(collectCommands(dev, 1), QList<QByteArray>{console});
}

// Choosing another code page changes nothing in the four stored files: a run that
// switches and closes leaves them byte for byte as the run before left them, Cyrillic
// texts in them included. The choice itself is there at the next start.
void TstCodePage::storedFilesStayByteIdenticalAndTheChoiceIsKept() {
    RunningApp app;
    MacroStore& macros = app.stores().macroStore;
    macros.SetCmdData(1, 1, QStringLiteral("Привет"));
    macros.SetCmdName(1, 1, QStringLiteral("Имя"));
    app.stores().history.record(CodePage::encode(QStringLiteral("привет")));
    app.ui().MainStrCmd->setText(QStringLiteral("Строка"));
    app.ui().BtListCmd->click(); // open, so that its store is saved at the close
    restart(app);

    QHash<QString, QByteArray> before;
    for (const QString& name : kStoredFiles) {
        before[name] = readFile(app.dir.filePath(name));
        QVERIFY2(!before[name].isEmpty(), qPrintable(name));
    }
    QCOMPARE(chooseCodePage(app, QStringLiteral("U")), QStringLiteral("UTF-8"));
    QCOMPARE(app.form().session().options().charset, Charset::Utf8);
    app.ui().BtListCmd->click();
    app.form().close();
    for (const QString& name : kStoredFiles)
        QVERIFY2(readFile(app.dir.filePath(name)) == before[name], qPrintable(name));
    QVERIFY(readFile(app.dir.filePath(QString::fromLatin1(ExtraSettings::FileName)))
                .contains("CodePage=UTF-8"));

    restart(app);
    QCOMPARE(shownCodePage(app), QStringLiteral("UTF-8"));
    QCOMPARE(app.form().session().options().charset, Charset::Utf8);
    QCOMPARE(app.ui().MainStrCmd->text(), QStringLiteral("Строка"));
    QCOMPARE(app.stores().macroStore.GetCmdData(1, 1), QStringLiteral("Привет"));
}

// A CR, a CR LF and an LF each break the line once, wherever they stand; every other byte
// shows as the code page's character, the same as any other decoding of the traffic.
void TstCodePage::logWindowsBreakLinesAtEveryCarriageReturn() {
    const struct {
        QByteArray line;
        QString shown;
    } breaks[] = {
        {"a\r\nb", QStringLiteral("a\nb")}, {"a\rb", QStringLiteral("a\nb")},
        {"a\nb", QStringLiteral("a\nb")},   {"\r\r\n", QStringLiteral("\n\n")},
        {"\n\r", QStringLiteral("\n\n")},   {"x\r", QStringLiteral("x\n")},
        {"\r\n\n", QStringLiteral("\n\n")}, {"", QString()},
    };
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            every.append(char(b));
    for (const Charset charset : {Charset::Windows1251, Charset::Latin1, Charset::Utf8}) {
        for (const auto& c : breaks) {
            QCOMPARE(LogViews::displayText(c.line, charset), c.shown);
            QCOMPARE(DisplayLines::count(c.line), c.shown.count(u'\n') + 1);
        }
        QCOMPARE(LogViews::displayText(every, charset), Charsets::decode(charset, every));
        // Text without a byte above 0x7F takes a shorter road to the same characters.
        const QByteArray ascii = every.first(0x7E);
        QCOMPARE(LogViews::displayText(ascii, charset), Charsets::decode(charset, ascii));
        // The windows take the lines one by one, each a string of its own.
        QStringList lines;
        DisplayLines::split("\xC0\r\n", charset, [&](QString line) { lines << line; });
        QCOMPARE(lines, QStringList({Charsets::decode(charset, "\xC0"), QString()}));
    }
}

QTEST_MAIN(TstCodePage)
#include "tst_codepage.moc"
