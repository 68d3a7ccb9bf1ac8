/*
 * GUI tests of log-file writing, run against the whole application with its dialogs answered by a
 * script. LogUser answers the two modal questions through the app's dialog hook: the name prefix
 * asked on start, and "open the log?" asked on stop. LogApp fixes the clock and records editor
 * openings instead of launching one. Each test clicks StartLog once to start and again to stop. It
 * then checks the file on disk, the button and status texts, and the messages the program showed.
 */
#include "core/MainSettings.h"
#include "OpenPortKit.h"
#include "receive/LogFileControl.h"
#include "receive/LogNameWindow.h"
#include "receive/LogViews.h"
#include "receive/OpenLogFileWindow.h"
#include "receive/Receiver.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The clock hook returns this fixed moment, so every started file gets the same name; expectedPath
// must match how the code under test formats it.
const QDateTime kWhen(QDate(2026, 12, 14), QTime(8, 5, 3));

// The user's side of the two log-file questions.
struct LogUser {
    QString prefix = QStringLiteral("LOG");
    bool cancelPrefix = false;
    bool openFile = false;
    bool openQuestionFocusOnNo = false;

    void answerOn(RunningApp& app) {
        // The hook receives each modal dialog; anything that is not the name window is cast to the
        // open-file question.
        app.modal->onDialog = [this](QDialog* d) -> int {
            if (auto* name = qobject_cast<LogNameWindow*>(d)) {
                // Shown before it is read, so focus and the default button are as a user would
                // find them.
                name->show();
                name->LogFileName->setText(prefix);
                (cancelPrefix ? name->Button1 : name->sendAnsBT1)->click();
                return name->result();
            }
            auto* open = qobject_cast<OpenLogFileWindow*>(d);
            open->show();
            // True only when "No" both has the focus and is the default button, so a bare Enter
            // declines to open the editor.
            openQuestionFocusOnNo =
                open->focusWidget() == open->sendAnsBT1 && open->sendAnsBT1->isDefault();
            (openFile ? open->Button1 : open->sendAnsBT1)->click();
            // The dialog's result is returned as if exec had ended with it.
            return open->result();
        };
    }
};

struct LogApp {
    RunningApp app;
    LogUser user;
    QStringList opened;
    QPushButton* startLog;
    QLabel* stLog;

    LogApp() {
        user.answerOn(app);
        // Emptied so that tests counting messages, such as the three bad prefixes below, count
        // only their own.
        app.modal->messages.clear(); // the first start's note about the new macro file
        partOf<LogFileControl>(app.form()).clock = [] { return kWhen; };
        // Records the path instead of launching an editor, so "Yes" can be checked through opened.
        partOf<LogFileControl>(app.form()).openInEditor = [this](const QString& path) {
            opened << path;
        };
        startLog = app.find<QPushButton>("StartLog");
        stLog = app.find<QLabel>("STLog");
    }
    // With dir D and prefix "Dev" this gives D/Dev_ followed by the clock's fields; the hour,
    // minute and second read "8 5 3", with no zero padding.
    QString expectedPath(const QString& dir, const QString& prefix = QStringLiteral("LOG")) const {
        return QDir(dir).filePath(prefix + QStringLiteral("_2026 12 14 8 5 3.txt"));
    }
    // The second text differs on purpose: the expected file contents show that only the first text
    // is written.
    void show(const QByteArray& line) { app.form().session().logLine(line, "other " + line); }
};

} // namespace

class TestLogFiles : public QObject {
    Q_OBJECT
private slots:
    void namesTheFileAndWritesShownLinesWithCrLf();
    void secondStartInTheSameSecondReplacesTheFile();
    void cancelOrBadPrefixCreatesNothing();
    void logDirectoryChoices();
    void onlyLinesThatPassTheFilterAreWritten();
    void receivedBytesAreWrittenAsTheyCame();
    void linesReachTheDiskWhileLoggingAndAtShutdown();
    void theDevicesLastWordsReachTheFileAtShutdown();
    void failedWriteIsReportedOnceAndLoggingStops();
    void openLogPicksAFileForTheEditor();
};

void TestLogFiles::namesTheFileAndWritesShownLinesWithCrLf() {
    LogApp t;
    QCOMPARE(t.stLog->text(), QStringLiteral("Log file is not written"));
    // Shown before the start, so it must not reach the file.
    t.show("before start");
    t.startLog->click();

    const QString path = t.expectedPath(t.app.dir.path());
    QCOMPARE(partOf<LogFileControl>(t.app.form()).state().path, path);
    QVERIFY(QFile::exists(path));
    QCOMPARE(t.startLog->text(), QStringLiteral("Stop"));
    QCOMPARE(t.stLog->text(), QStringLiteral("Log is written to file ") + path);
    QVERIFY(t.startLog->isEnabled());

    t.show("first");
    // An embedded CRLF is kept as is, and one more CRLF ends the line.
    t.show("two\r\nparts");
    t.startLog->click();
    // The start asks for the name and the stop asks whether to open, in that order.
    QCOMPARE(t.app.modal->dialogsRun, QStringList({"TFormLogName", "TOpenLogFile"}));
    QVERIFY(t.user.openQuestionFocusOnNo);
    QCOMPARE(t.startLog->text(), QStringLiteral("Start"));
    QCOMPARE(t.stLog->text(), QStringLiteral("Logging stop (") + path + ")");
    QVERIFY(t.opened.isEmpty());
    QCOMPARE(readFile(path), QByteArray("first\r\ntwo\r\nparts\r\n"));

    t.show("after stop");
    QCOMPARE(readFile(path), QByteArray("first\r\ntwo\r\nparts\r\n"));

    // "Yes" opens the finished file in the editor.
    t.user.openFile = true;
    // Start and stop again; the fixed clock gives the same path, which the editor then receives.
    t.startLog->click();
    t.startLog->click();
    QCOMPARE(t.opened, QStringList{path});
}

void TestLogFiles::secondStartInTheSameSecondReplacesTheFile() {
    LogApp t;
    t.startLog->click();
    t.show("from the first file, which is longer");
    t.startLog->click();
    t.startLog->click();
    t.show("second");
    t.startLog->click();
    const QString path = t.expectedPath(t.app.dir.path());
    // A shorter second content proves the file was truncated, not appended to or left with the
    // first file's tail.
    QCOMPARE(readFile(path), QByteArray("second\r\n"));
    QCOMPARE(QDir(t.app.dir.path()).entryList({"*.txt"}).size(), 1);
}

void TestLogFiles::cancelOrBadPrefixCreatesNothing() {
    LogApp t;
    t.user.cancelPrefix = true;
    t.startLog->click();
    QCOMPARE(t.startLog->text(), QStringLiteral("Start"));
    QVERIFY(!partOf<LogFileControl>(t.app.form()).state().writing);
    QVERIFY(!t.app.form().session().logFileOpen());

    t.user.cancelPrefix = false;
    for (const QString& prefix :
         {QStringLiteral("../LOG"), QStringLiteral("a/b"), QStringLiteral("a\\b")}) {
        t.user.prefix = prefix;
        t.startLog->click();
        QCOMPARE(t.startLog->text(), QStringLiteral("Start"));
        QCOMPARE(
            t.app.modal->messages.last(),
            QStringLiteral("Wrong prefix of the LOG file name: \"/\" and \"\\\" are not allowed!"));
    }
    QCOMPARE(t.app.modal->messages.size(), 3);
    QCOMPARE(t.stLog->text(), QStringLiteral("Log file is not written"));
    QVERIFY(QDir(t.app.dir.path()).entryList({"*.txt"}).isEmpty());
    // Checks that "../LOG" did not create a file in the parent directory.
    QVERIFY(QDir(t.app.dir.path() + "/..").entryList({"LOG_*.txt"}).isEmpty());

    // The typed prefix stays in the window for the next start.
    t.user.prefix = QStringLiteral("Dev");
    t.startLog->click();
    QCOMPARE(partOf<LogFileControl>(t.app.form()).state().path,
             t.expectedPath(t.app.dir.path(), "Dev"));
    QCOMPARE(t.app.windows->logName()->LogFileName->text(), QStringLiteral("Dev"));
}

void TestLogFiles::logDirectoryChoices() {
    LogApp t;
    const QString logs = t.app.dir.filePath("logs");
    QVERIFY(QDir().mkpath(logs));
    MainSettings& settings = t.app.stores().mainSettings;

    // The separator is added when the path is built.
    settings.setLogDir(logs); // typed without the trailing separator
    t.startLog->click();
    QCOMPARE(partOf<LogFileControl>(t.app.form()).state().path, t.expectedPath(logs));
    QVERIFY(QFile::exists(t.expectedPath(logs)));
    t.startLog->click();
    QVERIFY(t.app.modal->messages.isEmpty());

    // For a missing directory the setting falls back to the app directory with a trailing "/", and
    // the log is still written there.
    settings.setLogDir(t.app.dir.filePath("gone/"));
    t.startLog->click();
    QCOMPARE(t.app.modal->messages, QStringList{"Wrong directory to save log files!"});
    QCOMPARE(settings.LogDir(), t.app.dir.path() + "/");
    QVERIFY(QFile::exists(t.expectedPath(t.app.dir.path())));
}

void TestLogFiles::onlyLinesThatPassTheFilterAreWritten() {
    LogApp t;
    t.app.find<QLineEdit>("FiltrLog")->setText("OK");
    t.app.find<QRadioButton>("RBOut")->setChecked(true);
    t.startLog->click();
    t.show("AT");
    t.show("OK");
    // Passes because "OK" appears anywhere in the line, not only as the whole line.
    t.show("+CSQ: 9 OK");
    t.show("ERROR");
    t.startLog->click();
    QCOMPARE(readFile(t.expectedPath(t.app.dir.path())), QByteArray("OK\r\n+CSQ: 9 OK\r\n"));
}

void TestLogFiles::receivedBytesAreWrittenAsTheyCame() {
    LogApp t;
    PtyDevice dev(ptyLinkName("LF"));
    QVERIFY(connectTo(t.app, dev));
    // A short receive time closes the 128 bytes as one packet, which the wait below counts.
    partOf<Receiver>(t.app.form()).setTimeRx(30);
    t.startLog->click();

    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high.append(char(b));
    QVERIFY(dev.write(high));
    const QString path = t.expectedPath(t.app.dir.path());
    QVERIFY(
        waitUntil([&] { return partOf<Receiver>(t.app.form()).statistics().rxPackets() == 1; }));
    t.startLog->click();
    // Bytes 0x80 to 0xFF come back unchanged, followed by CRLF.
    QCOMPARE(readFile(path), high + "\r\n");
}

void TestLogFiles::linesReachTheDiskWhileLoggingAndAtShutdown() {
    LogApp t;
    t.startLog->click();
    const QString path = t.expectedPath(t.app.dir.path());
    t.show("soon on disk");
    // Flushed while logging is still on, not only when it stops.
    QVERIFY(waitUntil([&] { return readFile(path) == "soon on disk\r\n"; }));
    QCOMPARE(t.startLog->text(), QStringLiteral("Stop"));

    t.show("written by the shutdown");
    const QString status = t.stLog->text();
    // FormClose writes the rest and closes the file but leaves the status text alone.
    t.app.form().FormClose();
    QCOMPARE(readFile(path), QByteArray("soon on disk\r\nwritten by the shutdown\r\n"));
    QCOMPARE(t.stLog->text(), status);
    QVERIFY(!t.app.form().session().logFileOpen());
}

// The packet still being gathered when the program ends is what the device said last:
// it reaches the file before the file closes.
void TestLogFiles::theDevicesLastWordsReachTheFileAtShutdown() {
    LogApp t;
    PtyDevice dev(ptyLinkName("LS"));
    QVERIFY(connectTo(t.app, dev));
    // A long receive time keeps the packet open: all 12 bytes arrive, yet no packet is counted.
    partOf<Receiver>(t.app.form()).setTimeRx(5000);
    t.startLog->click();
    QVERIFY(dev.write("LAST WORDS\r\n"));
    QVERIFY(waitUntil([&] { return t.app.form().session().rxBytes() == 12; }));
    QCOMPARE(partOf<Receiver>(t.app.form()).statistics().rxPackets(), 0LL);
    QVERIFY(t.app.form().close());
    // The device's own CRLF is kept, and the logged line adds another.
    QCOMPARE(readFile(t.expectedPath(t.app.dir.path())), QByteArray("LAST WORDS\r\n\r\n"));
}

void TestLogFiles::failedWriteIsReportedOnceAndLoggingStops() {
    LogApp t;
    const QString path = t.expectedPath(t.app.dir.path());
    // A symlink to /dev/full makes the file open but fail on every write.
    QVERIFY(QFile::link("/dev/full", path)); // every write fails as on a full disk
    t.startLog->click();
    QCOMPARE(t.startLog->text(), QStringLiteral("Stop"));
    t.show("lost");
    t.show("lost too");
    QVERIFY(waitUntil([&] { return !t.app.modal->messages.isEmpty(); }));
    t.show("after the failure");
    // Leaves time for later lines, so a second report would show in the message count.
    QTest::qWait(100);

    QCOMPARE(t.app.modal->messages.size(), 1);
    QVERIFY(!t.app.modal->messages.first().isEmpty());
    QCOMPARE(t.startLog->text(), QStringLiteral("Start"));
    QCOMPARE(t.stLog->text(), QStringLiteral("Logging stop (") + path + ")");
    QVERIFY(!t.app.form().session().logFileOpen());

    // A file that cannot be created is reported and leaves the button at "Start".
    QVERIFY(QFile::remove(path));
    // A directory at the file's path makes creating the file fail.
    QVERIFY(QDir().mkpath(path));
    t.startLog->click();
    QCOMPARE(t.app.modal->messages.size(), 2);
    QCOMPARE(t.startLog->text(), QStringLiteral("Start"));
    QVERIFY(!partOf<LogFileControl>(t.app.form()).state().writing);
}

void TestLogFiles::openLogPicksAFileForTheEditor() {
    LogApp t;
    t.app.find<QPushButton>("OpenLogBT")->click();
    // With no fileToOpen set, the picker acts as cancelled.
    QVERIFY(t.opened.isEmpty()); // cancelled
    // With no log directory set, it starts where "Start" writes the files.
    QCOMPARE(t.app.modal->openFileStarts, QStringList{t.app.dir.path() + "/"});

    t.app.modal->fileToOpen = t.app.dir.filePath("old.txt");
    t.app.find<QPushButton>("OpenLogBT")->click();
    QCOMPARE(t.opened, QStringList{t.app.dir.filePath("old.txt")});
}

QTEST_MAIN(TestLogFiles)
#include "tst_logfiles.moc"
