// The command line's options, applied over the stored settings as a user would click.
#include "GuiTestKit.h"
#include "PtyDevice.h"
#include "RestartKit.h"
#include "session/Session.h"

#include "app/StartOptions.h"
#include "core/MacroStore.h"
#include "core/MainSettings.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <unistd.h>

// Each case applies a StartOptions to a running window, or parses a command line, and checks the
// window, the device and the stored files.
class TestStartOptions : public QObject {
    Q_OBJECT
private slots:
    void optionsOpenThePortAndStartTheLog() {
        // The pty's name carries the process id modulo 1000, e.g. id 12345 gives /tmp/ttSO345.
        PtyDevice dev(QStringLiteral("/tmp/ttSO%1").arg(::getpid() % 1000));
        RunningApp app;
        StartOptions o;
        o.port = dev.portPath();
        o.baud = QStringLiteral("250000");
        o.connect = true;
        o.logPrefix = QStringLiteral("BENCH");
        o.timeRx = 25;
        o.hex = true;
        // The options are applied as clicks, so the port opens, the log starts and hex mode is set
        // as if done by hand.
        app.form().applyStartOptions(o);

        WindowControls& ui = app.ui();
        QVERIFY(app.form().portIsOpen());
        QCOMPARE(ui.BTConnect->text(), QStringLiteral("Disconnect"));
        // The pty itself reports the rate the port was opened at, not only the window.
        QCOMPARE(dev.baudRate(), 250000);
        QCOMPARE(ui.TimeOutAns->text(), QStringLiteral("TimeRX: 25"));
        QVERIFY(ui.RBHEX->isChecked() && app.form().session().options().hexMode);
        QCOMPARE(ui.StartLog->text(), QStringLiteral("Stop"));
        // The log prefix becomes a BENCH_*.txt file in the working directory; exactly one must
        // exist.
        const QStringList logs = QDir(app.dir.path()).entryList({QStringLiteral("BENCH_*.txt")});
        QCOMPARE(logs.size(), 1);

        // In hex mode the two bytes are logged as "01 02 " followed by CR LF.
        dev.write(QByteArray("\x01\x02", 2));
        QVERIFY(waitUntil(
            [&] { return readFile(app.dir.filePath(logs.first())) == QByteArray("01 02 \r\n"); }));
    }

    // A run from a shortcut with options leaves the stores as a plain start finds them.
    void optionsHoldForTheirRunOnly() {
        PtyDevice dev(QStringLiteral("/tmp/parvelo-start-options-long-device-%1").arg(::getpid()));
        RunningApp app;
        // A baud rate set by hand and stored by the restart, so that what the options change can
        // be told apart from it.
        app.ui().BaudRate->setEditText(QStringLiteral("19200"));
        restart(app); // the stores as a user left them
        const QByteArray settingsBefore = readFile(app.dir.filePath(kCfgVexaFileName));
        const QByteArray macrosBefore = readFile(app.dir.filePath(kCmdConfigFileName));
        QVERIFY(!settingsBefore.isEmpty() && !macrosBefore.isEmpty());
        // Kept to show that the options' time-out of 25 is never stored.
        const qint32 storedTimeRx = app.stores().mainSettings.TimeRx();

        StartOptions o;
        o.port = dev.portPath();
        o.baud = QStringLiteral("250000");
        o.connect = true;
        o.timeRx = 25;
        o.hex = true;
        app.form().applyStartOptions(o);
        QVERIFY(app.form().portIsOpen());
        QVERIFY(app.ui().RBHEX->isChecked());
        // The run with options ends here; its shutdown must leave both files byte for byte as they
        // were.
        restart(app);
        const QByteArray settingsAfter = readFile(app.dir.filePath(kCfgVexaFileName));
        // Compares byte by byte first so that a failure names the first differing offset.
        for (qsizetype i = 0; i < settingsAfter.size(); ++i)
            QVERIFY2(settingsAfter.at(i) == settingsBefore.at(i), qPrintable(QString::number(i)));
        QCOMPARE(settingsAfter, settingsBefore);
        QCOMPARE(readFile(app.dir.filePath(kCmdConfigFileName)), macrosBefore);
        QCOMPARE(app.ui().BaudRate->currentText(), QStringLiteral("19200"));
        QVERIFY(app.ui().RBASCII->isChecked());

        // What the user changes in the window during such a run is his, and is kept.
        app.form().applyStartOptions(o);
        app.ui().BaudRate->setEditText(QStringLiteral("57600"));
        QTest::mouseClick(app.ui().RBHEX, Qt::LeftButton);
        restart(app);
        QCOMPARE(app.ui().BaudRate->currentText(), QStringLiteral("57600"));
        QVERIFY(app.ui().RBHEX->isChecked());
        // The user's changes are stored, while the time-out from the options is not.
        QCOMPARE(app.stores().mainSettings.TimeRx(), storedTimeRx);
    }

    // Each bad argument gets a sentence naming the option, its allowed range and the value given;
    // "good" rows give an empty error.
    void usageErrorsAreNamed_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("letters for the baud rate")
            << QStringList{"--baud", "abc"}
            << "--baud takes a whole number of bits per second from 1 to 9999999, not 'abc'";
        QTest::newRow("zero baud") << QStringList{"--baud=0"}
                                   << "--baud takes a whole number of bits per second from 1 "
                                      "to 9999999, not '0'";
        QTest::newRow("eight digits") << QStringList{"--baud", "12345678"}
                                      << "--baud takes a whole number of bits per second from 1 "
                                         "to 9999999, not '12345678'";
        QTest::newRow("time-out") << QStringList{"--timerx", "-5"}
                                  << "--timerx takes a whole number of milliseconds from 0 to "
                                     "100000, not '-5'";
        QTest::newRow("unknown option")
            << QStringList{"--speed", "9600"} << "Unknown option 'speed'.";
        QTest::newRow("positional") << QStringList{"ttyUSB0"}
                                    << "unexpected argument 'ttyUSB0' (every option starts "
                                       "with --)";
        QTest::newRow("missing value") << QStringList{"--port"} << "Missing value after '--port'.";
        QTest::newRow("good") << QStringList{"--baud", "115200", "--timerx", "0", "--hex"}
                              << QString();
        // Options that Qt itself handles, written with one dash, are not reported as errors.
        QTest::newRow("Qt's own options pass")
            << QStringList{"-platform", "offscreen", "-reverse"} << QString();
    }
    void usageErrorsAreNamed() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        StartOptionParser parser;
        // The program name comes first, as in argv, so only the words after it are parsed.
        QCOMPARE(parser.parse(QStringList{"parvelo"} + arguments).error, error);
    }

    // A log prefix holding a path separator is refused with one message and the log stays stopped.
    void aPrefixWithASeparatorIsRefused() {
        RunningApp app;
        StartOptions o;
        o.logPrefix = QStringLiteral("../x");
        // Cleared so that only the message from applying the options is counted.
        app.modal->messages.clear();
        app.form().applyStartOptions(o);
        QCOMPARE(app.modal->messages.size(), 1);
        QCOMPARE(app.ui().StartLog->text(), QStringLiteral("Start"));
    }
};

QTEST_MAIN(TestStartOptions)
#include "tst_startoptions.moc"
