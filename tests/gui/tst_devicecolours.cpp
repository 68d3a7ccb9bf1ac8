// A device's ANSI colours, switched on in the settings window as a user does: the text
// window leaves the sequences out (also one split between two packets), the hex window and
// the log file keep every byte, the filter matches the text the user sees, and the choice
// is kept in the extra settings file.
#include "GuiTestKit.h"
#include "OpenPortKit.h"
#include "RestartKit.h"

#include "app/SettingsWindow.h"
#include "core/ExtraSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>

namespace {

// "Sett", a click on "ANSI colours" and "Save and Exit".
void switchColours(RunningApp& app) {
    app.modal->onDialog = [](QDialog* d) {
        auto* s = qobject_cast<SettingsWindow*>(d);
        if (!s)
            return int(QDialog::Rejected);
        s->show();
        s->activateWindow();
        if (!QTest::qWaitForWindowActive(s))
            return int(QDialog::Rejected);
        QTest::mouseClick(s->DeviceColours, Qt::LeftButton, {},
                          QPoint(4, s->DeviceColours->height() / 2));
        QTest::mouseClick(s->sendAnsBT1, Qt::LeftButton);
        return s->result();
    };
    QTest::mouseClick(app.ui().SettBt, Qt::LeftButton);
    app.modal->onDialog = nullptr;
}

QByteArray esc(const char* rest) {
    return QByteArray("\x1b") + rest;
}

} // namespace

class TestDeviceColours : public QObject {
    Q_OBJECT
private slots:
    void coloursAreDrawnAndTheBytesKept() {
        PtyDevice dev(ptyLinkName("DC"));
        RunningApp app;
        WindowControls& ui = app.ui();
        switchColours(app);
        QSettings ini(app.dir.filePath(QStringLiteral("Parvelo.ini")), QSettings::IniFormat);
        QCOMPARE(ini.value("View/AnsiColours").toBool(), true);

        QVERIFY(connectTo(app, dev));
        QTest::mouseClick(ui.AddWindow, Qt::LeftButton); // "AW": the hex window beside
        // A packet that ends inside a sequence, and the rest of it in the next one.
        dev.write("boot " + esc("[3"));
        QVERIFY(waitUntil([&] { return ui.liveLog->toPlainText().contains("boot"); }));
        QTest::qWait(50);
        dev.write("1mE (12) wifi" + esc("[0m") + " lost\r");
        QVERIFY(waitUntil([&] { return ui.liveLog->toPlainText().contains("lost"); }));
        const QString shown = ui.liveLog->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("E (12) wifi lost")), qPrintable(shown));
        QVERIFY2(!shown.contains(QChar(0x1b)) && !shown.contains(QStringLiteral("1m")),
                 qPrintable(shown));
        QVERIFY2(ui.liveCompanion->toPlainText().contains(QStringLiteral("1B 5B 33")),
                 qPrintable(ui.liveCompanion->toPlainText()));

        // The filter sees "ERR OR" where the device put a colour change between.
        ui.FiltrLog->setText(QStringLiteral("ERR OR"));
        QTest::mouseClick(ui.RBOut, Qt::LeftButton);
        dev.write(esc("[31mERR") + esc("[0m") + " OR\r");
        QVERIFY(waitUntil([&] { return ui.liveLog->toPlainText().contains("ERR OR"); }));
        QTest::qWait(50);
        dev.write("other\r");
        QTest::qWait(200);
        QVERIFY(!ui.liveLog->toPlainText().contains("other"));

        // Off again: the sequences are shown as they came.
        ui.FiltrLog->clear();
        switchColours(app);
        dev.write(esc("[32mok\r"));
        QVERIFY(waitUntil([&] { return ui.liveLog->toPlainText().contains("ok"); }));
        QVERIFY(ui.liveLog->toPlainText().contains(QStringLiteral("[32mok")));
    }
};

QTEST_MAIN(TestDeviceColours)
#include "tst_devicecolours.moc"
