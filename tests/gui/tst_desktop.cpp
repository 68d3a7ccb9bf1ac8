// What the desktop expects of the program: the window icon and the name that ties the
// windows to the menu entry, the usual quit key, and an about window that tells where
// this run keeps its files.
#include "RestartKit.h"

#include "app/AboutWindow.h"
#include "app/DesktopIdentity.h"
#include "app/SettingsWindow.h"
#include "core/AppInfo.h"
#include "ui/LogView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the about window showed and which directories its buttons asked to open.
struct AboutSeen {
    QString workDir;
    QString logDir;
    QStringList opened;
    QString note; // what the window said after the last click, when it is shown
};

// fileManager: whether the desktop has one to start.
AboutSeen openAbout(RunningApp& app, bool fileManager = true) {
    AboutSeen seen;
    app.modal->onDialog = [&](QDialog* d) {
        auto* info = qobject_cast<AboutWindow*>(d);
        if (!info)
            return int(QDialog::Rejected);
        info->show();
        info->openFolder = [&](const QString& dir) {
            seen.opened << dir;
            return fileManager;
        };
        seen.workDir = info->findChild<QLabel*>(QStringLiteral("LWorkDir"))->text();
        seen.logDir = info->findChild<QLabel*>(QStringLiteral("LLogDir"))->text();
        QTest::mouseClick(info->findChild<QPushButton*>(QStringLiteral("BtOpenWorkDir")),
                          Qt::LeftButton);
        QTest::mouseClick(info->findChild<QPushButton*>(QStringLiteral("BtOpenLogDir")),
                          Qt::LeftButton);
        auto* note = info->findChild<QLabel*>(QStringLiteral("LOpenNote"));
        if (note->isVisible())
            seen.note = note->text();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(app.ui().BtInfo, Qt::LeftButton);
    app.modal->onDialog = nullptr;
    return seen;
}

} // namespace

class TstDesktop : public QObject {
    Q_OBJECT
private slots:
    void everyWindowCarriesTheIcon();
    void ctrlQClosesAndSaves_data();
    void ctrlQClosesAndSaves();
    void aboutShowsAndOpensTheDirectories();
};

void TstDesktop::everyWindowCarriesTheIcon() {
    applyDesktopIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(AppInfo::kDesktopId));
    RunningApp app;
    // The drawn sizes must all reach the windows: a resource left out of the link gives
    // an icon that looks set but has nothing in it.
    const QList<QSize> drawn = {{16, 16}, {22, 22}, {24, 24},   {32, 32},
                                {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QCOMPARE(app.form().windowIcon().availableSizes(), drawn);
    QWidget* info = nullptr;
    app.modal->onDialog = [&](QDialog* d) {
        info = d;
        return int(QDialog::Rejected);
    };
    app.ui().BtInfo->click();
    QVERIFY(info);
    QCOMPARE(info->windowIcon().availableSizes(), drawn);
    QVERIFY(!info->windowIcon().pixmap(16, 16).isNull());
}

void TstDesktop::ctrlQClosesAndSaves_data() {
    // Ctrl+Q must reach the window whatever control has the focus; a control that takes
    // the key for itself would swallow the quit.
    QTest::addColumn<QString>("focused");
    QTest::newRow("console line") << QStringLiteral("MainStrCmd");
    QTest::newRow("baud rate") << QStringLiteral("BaudRate");
    QTest::newRow("log view") << QStringLiteral("MainWindow");
}

void TstDesktop::ctrlQClosesAndSaves() {
    QFETCH(QString, focused);
    RunningApp app;
    WindowControls& ui = app.ui();
    app.windows->showMain();
    app.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.form()));

    QTest::mouseClick(ui.MainStrCmd, Qt::LeftButton);
    QTest::keyClicks(ui.MainStrCmd, QStringLiteral("AT+GMR"));
    QWidget* target = app.form().findChild<QWidget*>(focused);
    QVERIFY(target);
    // The editable baud box takes the focus through the line inside it.
    QTest::mouseClick(target == ui.BaudRate ? ui.BaudRate->lineEdit() : target, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), target);

    app.modal->messages.clear(); // the first start's note about the new macro file
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!app.form().isVisible());
    QCOMPARE(app.modal->messages, QStringList());

    restart(app);
    QCOMPARE(app.ui().MainStrCmd->text(), QStringLiteral("AT+GMR"));
}

void TstDesktop::aboutShowsAndOpensTheDirectories() {
    RunningApp app;
    const QString workDir = QDir(app.dir.path()).absolutePath();

    // No log directory chosen: log files go beside the stored files.
    AboutSeen seen = openAbout(app);
    QCOMPARE(seen.workDir, QStringLiteral("Stored files: ") + workDir);
    QCOMPARE(seen.logDir, QStringLiteral("Log files: ") + workDir);
    QCOMPARE(seen.opened, QStringList({workDir, workDir}));

    // A log directory chosen in the settings window shows at the next opening.
    QTemporaryDir logs;
    app.modal->onDialog = [&](QDialog* d) {
        if (auto* s = qobject_cast<SettingsWindow*>(d)) {
            s->EdtDirLog->setText(logs.path() + QLatin1Char('/'));
            s->sendAnsBT1->click();
        }
        return d->result();
    };
    app.ui().SettBt->click();
    seen = openAbout(app);
    QCOMPARE(seen.workDir, QStringLiteral("Stored files: ") + workDir);
    QCOMPARE(seen.logDir, QStringLiteral("Log files: ") + logs.path());
    QCOMPARE(seen.opened, QStringList({workDir, logs.path()}));
    QCOMPARE(seen.note, QString());

    // No file manager: the window says so and shows the path to copy.
    seen = openAbout(app, false);
    QCOMPARE(seen.note, QStringLiteral("No file manager could be started to show %1. Copy the "
                                       "path from here.")
                            .arg(logs.path()));
}

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
