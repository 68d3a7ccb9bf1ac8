// What a close does with stored files that could not be read or written: a file that could
// not be read is never written over, a write that fails holds the window open once and
// offers to quit without it, and a close that no one can answer ends the run regardless.
// A second run on the same working directory is asked whether to run read-only.
#include "GuiTestKit.h"

#include "core/FixedRecord.h"
#include "core/MacroStore.h"
#include "core/MainSettings.h"
#include "core/ShutdownReport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>

class TstStoreFailures : public QObject {
    Q_OBJECT
private slots:
    void storeUnreadableAtStartIsNotSavedOverItsFile_data();
    void storeUnreadableAtStartIsNotSavedOverItsFile();
    void failedWriteAsksOnceThenTheNextCloseEnds();
    void quitWithoutSavingEndsAtTheFirstClose();
    void signalTriesEverySaveOnceAndEnds();
    void secondRunOpensReadOnlyOrNotAtAll();
};

namespace {

// The user's own files, as an earlier run left them.
QByteArray userFile(const QString& name) {
    if (name == QLatin1String(kCmdConfigFileName)) {
        MacroStore store;
        store.resetToDefaults();
        store.list(7).setListName(QStringLiteral("Mine"));
        return store.toBytes();
    }
    if (name == QLatin1String(kCfgVexaFileName)) {
        MainSettings settings;
        settings.setPortName(QStringLiteral("ttyUSB3"));
        return settings.raw();
    }
    QByteArray history(CmdHistory::FileSize, '\0');
    FixedRecord::writeShortString(history, 0, CmdHistory::MaxLength, "AT+MINE");
    return history;
}

} // namespace

void TstStoreFailures::storeUnreadableAtStartIsNotSavedOverItsFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("macros") << QString::fromLatin1(kCmdConfigFileName);
    QTest::newRow("history") << QStringLiteral("OldCmdList");
    QTest::newRow("settings") << QString::fromLatin1(kCfgVexaFileName);
}

// A read error that passes (a flaky disk, a network file system): at start the file could
// not be read, by the close it could. The close leaves it as it was and says so, once.
void TstStoreFailures::storeUnreadableAtStartIsNotSavedOverItsFile() {
    QFETCH(QString, name);
    RunningApp app([&](const QString& dir) { QVERIFY(QDir(dir).mkdir(name)); });
    const QString path = app.dir.filePath(name);
    QVERIFY(std::any_of(app.modal->messages.begin(), app.modal->messages.end(),
                        [&](const QString& m) { return m.startsWith(path + ": "); }));
    QVERIFY(QDir().rmdir(path));
    QVERIFY(writeFile(path, userFile(name)));
    app.modal->messages.clear();

    QVERIFY(app.form().close());
    QCOMPARE(readFile(path), userFile(name));
    QCOMPARE(app.modal->messages.size(), 1);
    QVERIFY2(app.modal->messages.first().contains(path + " was not saved"),
             qPrintable(app.modal->messages.first()));
    QVERIFY(app.modal->questions.isEmpty());
}

// The settings file cannot be replaced (a directory stands in its place): the first close
// asks, the user stays to fix it; a second close, still failing, tells and ends.
void TstStoreFailures::failedWriteAsksOnceThenTheNextCloseEnds() {
    RunningApp app;
    app.form().show();
    const QString cfg = app.dir.filePath(QString::fromLatin1(kCfgVexaFileName));
    const QString macros = app.dir.filePath(QString::fromLatin1(kCmdConfigFileName));
    QVERIFY(QFile::remove(cfg));
    QVERIFY(QDir().mkdir(cfg));
    QVERIFY(QFile::remove(macros));
    app.modal->messages.clear();

    QVERIFY(!app.form().close());
    QVERIFY(app.form().isVisible());
    QCOMPARE(app.modal->questions.size(), 1);
    const QString question = app.modal->questions.first();
    QVERIFY2(question.contains(cfg + ": "), qPrintable(question));
    QVERIFY(question.endsWith(ShutdownReport::quitQuestion()));
    QVERIFY(app.modal->messages.isEmpty());
    QVERIFY(QFile::exists(macros)); // the other stores are saved all the same

    QVERIFY(app.form().close());
    QCOMPARE(app.modal->questions.size(), 1);
    QCOMPARE(app.modal->messages.size(), 1);
    QVERIFY(app.modal->messages.first().contains(cfg + ": "));
}

void TstStoreFailures::quitWithoutSavingEndsAtTheFirstClose() {
    RunningApp app;
    app.form().show();
    const QString cfg = app.dir.filePath(QString::fromLatin1(kCfgVexaFileName));
    QVERIFY(QFile::remove(cfg));
    QVERIFY(QDir().mkdir(cfg));
    app.modal->answers = {true};
    QVERIFY(app.form().close());
    QCOMPARE(app.modal->questions.size(), 1);
}

// A quit signal (a logout) finds no one to answer: no box, every save tried, the end.
void TstStoreFailures::signalTriesEverySaveOnceAndEnds() {
    RunningApp app;
    app.form().show();
    const QString cfg = app.dir.filePath(QString::fromLatin1(kCfgVexaFileName));
    const QString macros = app.dir.filePath(QString::fromLatin1(kCmdConfigFileName));
    QVERIFY(QFile::remove(cfg));
    QVERIFY(QDir().mkdir(cfg));
    QVERIFY(QFile::remove(macros));
    app.modal->messages.clear();

    app.windows->quit();
    QVERIFY(!app.form().isVisible());
    QVERIFY(app.modal->questions.isEmpty());
    QVERIFY(app.modal->messages.isEmpty());
    QVERIFY(QFile::exists(macros));
}

void TstStoreFailures::secondRunOpensReadOnlyOrNotAtAll() {
    RunningApp first;
    QVERIFY(first.form().close()); // the files as the first run leaves them; it still runs
    QStringList names{QString::fromLatin1(kCmdConfigFileName), QStringLiteral("OldCmdList"),
                      QString::fromLatin1(kCfgVexaFileName), QStringLiteral("AddCmd")};
    QList<QByteArray> before;
    for (const QString& name : names)
        before << readFile(first.dir.filePath(name));

    auto host = std::make_unique<ScriptedModalHost>();
    ScriptedModalHost* modal = host.get();
    modal->answers = {true};
    auto second = std::make_unique<AppWindows>(first.dir.path(), std::move(host));
    second->showStartupMessages();
    QCOMPARE(modal->questions.size(), 1);
    QVERIFY2(modal->questions.first().contains(
                 QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
             qPrintable(modal->questions.first()));
    QVERIFY(second->mainWindow()->windowTitle().endsWith(QStringLiteral("(read-only)")));
    WindowControls(second->mainWindow())
        .MainStrCmd->setText(QStringLiteral("typed in the second run"));
    QVERIFY(second->mainWindow()->close());
    QVERIFY(modal->messages.isEmpty());
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(readFile(first.dir.filePath(names[i])) == before[i], qPrintable(names[i]));
    second.reset();

    auto declining = std::make_unique<ScriptedModalHost>();
    ScriptedModalHost* asked = declining.get();
    AppWindows third(first.dir.path(), std::move(declining));
    QCOMPARE(asked->questions.size(), 1);
    QCOMPARE(third.mainWindow(), nullptr);
}

QTEST_MAIN(TstStoreFailures)
#include "tst_storefailures.moc"
