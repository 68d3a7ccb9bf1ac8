// The settings window: the three working directories, their length limit, the folder
// picker, and the directories surviving a restart.
#include "RestartKit.h"

#include "app/SettingsWindow.h"
#include "core/MainSettings.h"
#include "ui/Colours.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The message recorded once for each refused directory.
const QString kLongPath = QStringLiteral("Long directory path");

// Compares the background that Colours reads from the line edit with the red error mark.
bool isRed(const QLineEdit* e) {
    return Colours::inputBackground(e) == Colours::kRed;
}
// Unmarked means the background equals the Base colour of the line edit's own palette.
bool isStandard(const QLineEdit* e) {
    return Colours::inputBackground(e) == QApplication::palette(e).color(QPalette::Base);
}

// Opens the window with "Sett" and acts inside its modal run.
void openSettings(RunningApp& app, const std::function<void(SettingsWindow&)>& inside) {
    // Runs while the settings window is in its modal run; the value it returns is taken as the
    // dialog's result.
    app.modal->onDialog = [&](QDialog* d) {
        auto* s = qobject_cast<SettingsWindow*>(d);
        // Other dialogs, or a null callback, pass through with only their result returned.
        if (s && inside)
            inside(*s);
        // The result is whatever the window set before this point, e.g. Accepted after a save that
        // was not refused.
        return d->result();
    };
    app.ui().SettBt->click();
    // Cleared so that no later dialog calls a callback that captured this function's inside by
    // reference after it is gone.
    app.modal->onDialog = nullptr;
}

// Builds a path of exactly length characters: for 249 it is "/tmp/" (5), 243 'd' characters and a
// closing "/". length must be at least 6.
QString pathOf(int length) {
    QString p = QStringLiteral("/tmp/");
    p += QString(length - p.size() - 1, QLatin1Char('d'));
    return p + QLatin1Char('/');
}

} // namespace

class TstSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    void pathLengthLimit_data();
    void pathLengthLimit();
    void folderPicker();
    void openingStartsFromTheRecord();
    void directoriesSurviveRestart();
    void codePageComesBeforeSaveAndExit();
};

void TstSettingsWindow::pathLengthLimit_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("stored");
    // 249 characters is the longest directory path that is stored; 250 is refused.
    QTest::newRow("249 characters") << 249 << true;
    QTest::newRow("250 characters") << 250 << false;
}

void TstSettingsWindow::pathLengthLimit() {
    QFETCH(int, length);
    QFETCH(bool, stored);
    RunningApp app;
    const QString logPath = pathOf(length);
    int result = -1;
    openSettings(app, [&](SettingsWindow& s) {
        s.EdtDirLog->setText(logPath);
        s.EditDirCmd->setText(QStringLiteral("/tmp/cmd/"));
        s.EditDirSendFile->setText(QStringLiteral("/tmp/data/"));
        s.sendAnsBT1->click();
        // Read right after the save button, so it is Accepted only when the save went through.
        result = s.result();
        QCOMPARE(isRed(s.EdtDirLog), !stored);
        QVERIFY(isStandard(s.EditDirCmd));
        if (!stored) {
            // Still open: typing in the marked line clears the mark.
            QTest::keyClick(s.EdtDirLog, Qt::Key_Backspace);
            QVERIFY(isStandard(s.EdtDirLog));
            QVERIFY(s.EdtDirLog->text().size() == 249);
        }
    });
    const MainSettings& settings = app.stores().mainSettings;
    QCOMPARE(result, stored ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(app.modal->messages.count(kLongPath), stored ? 0 : 1);
    // The refused log directory leaves the stored one empty.
    QCOMPARE(settings.LogDir(), stored ? logPath : QString());
    // A valid path is kept even when another one is refused.
    QCOMPARE(settings.CmdDir(), QStringLiteral("/tmp/cmd/"));
    QCOMPARE(settings.DataDir(), QStringLiteral("/tmp/data/"));
}

void TstSettingsWindow::folderPicker() {
    RunningApp app;
    openSettings(app, [&](SettingsWindow& s) {
        // Each button takes the folder the host returns; an empty string stands for a cancelled
        // picker.
        app.modal->folderToChoose = QStringLiteral("/srv/logs");
        s.BTDirLog->click();
        app.modal->folderToChoose = QStringLiteral("/");
        s.BTDirCmd->click();
        s.EditDirSendFile->setText(QStringLiteral("/keep/"));
        app.modal->folderToChoose.clear(); // cancelled
        s.BTDirSendFile->click();
        // A trailing "/" is added to "/srv/logs", "/" is left as it is, and the cancelled pick
        // leaves "/keep/" unchanged.
        QCOMPARE(s.EdtDirLog->text(), QStringLiteral("/srv/logs/"));
        QCOMPARE(s.EditDirCmd->text(), QStringLiteral("/"));
        QCOMPARE(s.EditDirSendFile->text(), QStringLiteral("/keep/"));
    });
    // One prompt per button, in the order they were clicked.
    QCOMPARE(app.modal->folderPrompts,
             QStringList({"Directory for log files", "Directory for commands files",
                          "Directory for data files"}));
}

void TstSettingsWindow::openingStartsFromTheRecord() {
    RunningApp app;
    QPushButton* sett = app.ui().SettBt;
    // Written to the store, not to the window, to show that opening fills the fields from the
    // record.
    app.stores().mainSettings.setLogDir(QStringLiteral("/var/log/"));
    openSettings(app, [&](SettingsWindow& s) {
        // SettBt is bold and underlined while the settings window is open, and plain again after
        // it closes.
        QVERIFY(sett->font().bold() && sett->font().underline());
        QCOMPARE(s.EdtDirLog->text(), QStringLiteral("/var/log/"));
        s.EdtDirLog->setText(QStringLiteral("/not/saved/"));
        // 300 characters is over the limit, so the command directory is refused.
        s.EditDirCmd->setText(QString(300, QLatin1Char('x')));
        s.sendAnsBT1->click(); // refused: the window stays open and is closed by its box
    });
    QVERIFY(!sett->font().bold() && !sett->font().underline());
    // The refused command directory leaves the stored one empty.
    QCOMPARE(app.stores().mainSettings.CmdDir(), QString());

    openSettings(app, [&](SettingsWindow& s) {
        QCOMPARE(s.EdtDirLog->text(),
                 QStringLiteral("/not/saved/")); // stored, the other was too long
        QCOMPARE(s.EditDirCmd->text(), QString());
        QVERIFY(isStandard(s.EditDirCmd));
        // Nothing saves this edit, so the stored log directory stays "/not/saved/".
        s.EdtDirLog->setText(QStringLiteral("/dropped/"));
    });
    QCOMPARE(app.stores().mainSettings.LogDir(), QStringLiteral("/not/saved/"));
}

void TstSettingsWindow::directoriesSurviveRestart() {
    RunningApp app;
    openSettings(app, [](SettingsWindow& s) {
        s.EdtDirLog->setText(QStringLiteral("/home/u/logs/"));
        s.EditDirCmd->setText(QStringLiteral("/home/u/cmd/"));
        s.EditDirSendFile->setText(QStringLiteral("/home/u/data/"));
        s.sendAnsBT1->click();
    });
    // After the restart the window must show the three directories again, and the file on disk
    // must hold the log one.
    restart(app);
    QString shown[3];
    openSettings(app, [&](SettingsWindow& s) {
        shown[0] = s.EdtDirLog->text();
        shown[1] = s.EditDirCmd->text();
        shown[2] = s.EditDirSendFile->text();
    });
    QCOMPARE(shown[0], QStringLiteral("/home/u/logs/"));
    QCOMPARE(shown[1], QStringLiteral("/home/u/cmd/"));
    QCOMPARE(shown[2], QStringLiteral("/home/u/data/"));
    const MainSettings file(readFile(app.dir.filePath(kCfgVexaFileName)));
    QCOMPARE(file.LogDir(), QStringLiteral("/home/u/logs/"));
}

// Tab from the last directory's button reaches the code page, then the button that closes
// the window, which sits below it.
void TstSettingsWindow::codePageComesBeforeSaveAndExit() {
    RunningApp app;
    QStringList focused;
    openSettings(app, [&](SettingsWindow& s) {
        // Shown and made active so that key presses reach the focused widget and Tab moves focus
        // inside this window.
        s.show();
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.BTDirSendFile->setFocus();
        // Three Tab presses from the last directory button, each recording the name of the widget
        // that then has focus.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focused << QApplication::focusWidget()->objectName();
        }
        // The code page sits above the save button, and the save button lies inside the window's
        // height.
        QVERIFY(s.CBCodePage->geometry().bottom() < s.sendAnsBT1->geometry().top());
        QVERIFY(s.sendAnsBT1->geometry().bottom() < s.height());
    });
    QCOMPARE(focused, (QStringList{QStringLiteral("CBCodePage"), QStringLiteral("DeviceColours"),
                                   QStringLiteral("sendAnsBT1")}));
}

QTEST_MAIN(TstSettingsWindow)
#include "tst_settings_window.moc"
