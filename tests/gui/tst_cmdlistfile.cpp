// The command list window's file "AddCmd": loaded when the window is created, written when
// it closes (or the main window closes while it is open), and only on a real change.
#include "CmdListKit.h"
#include "core/CmdRecords.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// Identifies one version of a file by its inode and its modification time down to nanoseconds.
// Equal stamps mean the file was neither rewritten in place nor replaced by a new file.
struct FileStamp {
    ino_t inode = 0;
    timespec mtime{};
    bool operator==(const FileStamp& o) const {
        return inode == o.inode && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stamp(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // st_mtim keeps nanoseconds, so two writes within the same second still give different stamps.
    return {st.st_ino, st.st_mtim};
}

QString addCmd(RunningApp& app) {
    return app.dir.filePath("AddCmd");
}

// Starts the program on a copy of a file saved by an earlier run.
std::function<void(const QString&)> withFile(const QByteArray& bytes) {
    // The lambda captures bytes by value, so the returned function does not depend on the caller's
    // array.
    return [bytes](const QString& dir) { QVERIFY(writeFile(dir + "/AddCmd", bytes)); };
}

// kCyclicByte is the position of the isRound flag, two bytes past CmdListFile::ConfigOffset. The
// tests expect it to be 0 when unticked and 1 when ticked.
constexpr qsizetype kCyclicByte = CmdListFile::ConfigOffset + 2;

} // namespace

class CmdListFileTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesTheFileWithAMessage();
    void openAndCloseWithoutAChangeWritesNothing();
    void anotherListIsWrittenAndShownAtTheNextStart();
    void cyclicAloneRewritesOnlyItsFlag();
    void mainWindowClosingSavesTheOpenWindow();
    void settingsComeBackAtTheNextStart();
};

// With no AddCmd in the fresh directory, the program reports the problem and writes a file of
// exactly CmdListFile::Size bytes. The window is then created hidden, in Manual mode, with the
// range start disabled and the end at 100.
void CmdListFileTest::firstStartCreatesTheFileWithAMessage() {
    RunningApp app;
    QVERIFY(app.modal->messages.contains(
        "Additional configuration file problem. It will be overwritten."));
    QCOMPARE(QFileInfo(addCmd(app)).size(), CmdListFile::Size);
    CmdListWindow w(app);
    QCOMPARE(w.form.windowTitle(), QString("Command List"));
    QCOMPARE(w.form.size(), QSize(729, 752));
    QVERIFY(!w.form.isVisible());
    QVERIFY(w.find<QRadioButton>("RBModeManual")->isChecked());
    QVERIFY(!w.line("LStart")->isEnabled());
    QCOMPARE(w.line("LEnd")->text(), QString("100"));
}

// While the window is open, its button in the main window is bold and underlined, and the count
// timer runs. Closing clears both. Two open and close cycles without edits must leave the inode
// and the modification time untouched.
void CmdListFileTest::openAndCloseWithoutAChangeWritesNothing() {
    RunningApp app;
    const FileStamp before = stamp(addCmd(app));
    CmdListWindow w(app);
    QPushButton* listButton = app.find<QPushButton>("BtListCmd");
    QVERIFY(w.open());
    QVERIFY(w.form.isVisible());
    QVERIFY(listButton->font().bold() && listButton->font().underline());
    QCOMPARE(w.line("NameList")->text(), QString("List_1"));
    QCOMPARE(w.cmd(32)->text(), QString("Cmd_1_32"));
    QVERIFY(w.form.TimerCnt().isActive());
    QVERIFY(!w.form.TimerSend().isActive());

    w.form.close();
    QVERIFY(!w.form.isVisible());
    QVERIFY(!listButton->font().bold() && !listButton->font().underline());
    QVERIFY(!w.form.TimerCnt().isActive());
    QVERIFY(stamp(addCmd(app)) == before);

    // Reopened and closed again: still nothing to write.
    QVERIFY(w.open());
    w.form.close();
    QVERIFY(stamp(addCmd(app)) == before);
}

void CmdListFileTest::anotherListIsWrittenAndShownAtTheNextStart() {
    QByteArray saved;
    {
        RunningApp app;
        const FileStamp before = stamp(addCmd(app));
        CmdListWindow w(app);
        QVERIFY(w.open());
        w.button("ListNext")->click();
        QCOMPARE(w.line("NumListEdit")->text(), QString("2"));
        w.form.close();
        QVERIFY(!(stamp(addCmd(app)) == before));
        saved = readFile(addCmd(app));
    }
    QCOMPARE(saved.size(), CmdListFile::Size);
    RunningApp next(withFile(saved));
    QVERIFY(!next.modal->messages.contains(
        "Additional configuration file problem. It will be overwritten."));
    CmdListWindow w(next);
    QVERIFY(w.open());
    QCOMPARE(w.line("NameList")->text(), QString("List_2"));
    QCOMPARE(w.cmd(1)->text(), QString("Cmd_2_1"));
}

void CmdListFileTest::cyclicAloneRewritesOnlyItsFlag() {
    QByteArray first;
    {
        // A file in which list 1 already is the current one.
        RunningApp app;
        CmdListWindow w(app);
        QVERIFY(w.open());
        w.button("ListNext")->click();
        w.button("ListPrev")->click();
        w.form.close();
        first = readFile(addCmd(app));
    }
    RunningApp app(withFile(first));
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.box("isRound")->click();
    w.form.close();
    const QByteArray second = readFile(addCmd(app));
    QCOMPARE(second.size(), first.size());
    QCOMPARE(second[kCyclicByte], char(1));
    QCOMPARE(first[kCyclicByte], char(0));
    first[kCyclicByte] = 1;
    QVERIFY(second == first);
}

// Closing the main window alone must write the change made in the still open command list window.
void CmdListFileTest::mainWindowClosingSavesTheOpenWindow() {
    RunningApp app;
    CmdListWindow w(app);
    QVERIFY(w.open());
    w.box("isRound")->click();
    app.form().close();
    QCOMPARE(readFile(addCmd(app))[kCyclicByte], char(1));
}

// The mode, the all-lists tick and the range 3 to 5 are read back when the window is created,
// before it is opened. After opening, the row buttons are disabled because the mode is Auto.
void CmdListFileTest::settingsComeBackAtTheNextStart() {
    QByteArray saved;
    {
        RunningApp app;
        CmdListWindow w(app);
        QVERIFY(w.open());
        w.find<QRadioButton>("RBModeAuto")->click();
        w.box("isAllList")->click();
        w.enter(w.line("LEnd"), "5");
        w.enter(w.line("LStart"), "3");
        w.form.close();
        saved = readFile(addCmd(app));
    }
    RunningApp app(withFile(saved));
    CmdListWindow w(app);
    QVERIFY(w.find<QRadioButton>("RBModeAuto")->isChecked());
    QVERIFY(w.box("isAllList")->isChecked());
    QVERIFY(w.line("LStart")->isEnabled());
    QCOMPARE(w.line("LStart")->text(), QString("3"));
    QCOMPARE(w.line("LEnd")->text(), QString("5"));
    QVERIFY(w.button("BT_TO")->isEnabled());
    QVERIFY(w.open());
    QVERIFY(!w.button("Button1")->isEnabled());
}

QTEST_MAIN(CmdListFileTest)
#include "tst_cmdlistfile.moc"
