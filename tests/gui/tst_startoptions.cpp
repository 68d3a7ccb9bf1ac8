// The command line's options, applied over the stored settings as a user would click.
#include "GuiTestKit.h"
#include "PtyDevice.h"

#include "app/StartOptions.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <unistd.h>

class TestStartOptions : public QObject {
    Q_OBJECT
private slots:
    void optionsOpenThePortAndStartTheLog() {
        PtyDevice dev(QStringLiteral("/tmp/ttSO%1").arg(::getpid() % 1000));
        RunningApp app;
        StartOptions o;
        o.port = dev.portPath();
        o.baud = QStringLiteral("250000");
        o.connect = true;
        o.logPrefix = QStringLiteral("BENCH");
        o.timeRx = 25;
        o.hex = true;
        app.form().applyStartOptions(o);

        MainControls& ui = app.form().ui;
        QVERIFY(app.form().GetPortIsOpen());
        QCOMPARE(ui.BTConnect->text(), QStringLiteral("Disconnect"));
        QCOMPARE(dev.baudRate(), 250000);
        QCOMPARE(ui.TimeOutAns->text(), QStringLiteral("TimeRX: 25"));
        QVERIFY(ui.RBHEX->isChecked() && app.form().state.HexMode);
        QCOMPARE(ui.StartLog->text(), QStringLiteral("Stop"));
        const QStringList logs = QDir(app.dir.path()).entryList({QStringLiteral("BENCH_*.txt")});
        QCOMPARE(logs.size(), 1);

        dev.write(QByteArray("\x01\x02", 2));
        QVERIFY(waitUntil(
            [&] { return readFile(app.dir.filePath(logs.first())) == QByteArray("01 02 \r\n"); }));
    }

    void aPrefixWithASeparatorIsRefused() {
        RunningApp app;
        StartOptions o;
        o.logPrefix = QStringLiteral("../x");
        app.modal->messages.clear();
        app.form().applyStartOptions(o);
        QCOMPARE(app.modal->messages.size(), 1);
        QCOMPARE(app.form().ui.StartLog->text(), QStringLiteral("Start"));
    }
};

QTEST_MAIN(TestStartOptions)
#include "tst_startoptions.moc"
