#include "app/Application.h"

#include "app/AppWindows.h"
#include "app/BenchProbe.h"
#include "app/DesktopIdentity.h"
#include "app/ModalHost.h"
#include "app/QuitOnSignal.h"
#include "app/StartOptions.h"
#include "app/TForm1.h"
#include "core/AppInfo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

// The stored files live here; the per-user data directory unless told otherwise.
QString resolveWorkDir(const QString& requested) {
    QString dir = requested;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

StartOptionsParse parseArguments(QCommandLineParser& parser, const QCoreApplication& app) {
    parser.setApplicationDescription(
        QStringLiteral("Terminal for one serial port.\n"
                       "--port, --baud, --connect, --log, --timerx and --hex are applied over the "
                       "stored settings."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption workDir(
        QStringLiteral("workdir"),
        QStringLiteral("Directory of the stored files (macros, history, settings)."),
        QStringLiteral("DIR"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port name (ttyUSB0) or device path."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Baud rate."),
                                  QStringLiteral("N"));
    const QCommandLineOption connect(QStringLiteral("connect"),
                                     QStringLiteral("Connect at start."));
    const QCommandLineOption log(
        QStringLiteral("log"),
        QStringLiteral("Start a log file at start, named as \"Start\" names it."),
        QStringLiteral("PREFIX"));
    const QCommandLineOption timerx(
        QStringLiteral("timerx"), QStringLiteral("Receive time-out in ms."), QStringLiteral("MS"));
    const QCommandLineOption hex(QStringLiteral("hex"), QStringLiteral("HEX data mode."));
    QCommandLineOption bench(QStringLiteral("bench"),
                             QStringLiteral("Report measurements for the benchmarks."));
    bench.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({workDir, port, baud, connect, log, timerx, hex, bench});
    parser.process(app);

    StartOptionsParse result;
    StartOptions& o = result.options;
    o.workDir = parser.value(workDir);
    if (parser.isSet(port))
        o.port = parser.value(port);
    if (parser.isSet(baud))
        o.baud = parser.value(baud);
    o.connect = parser.isSet(connect);
    if (parser.isSet(log))
        o.logPrefix = parser.value(log);
    if (parser.isSet(timerx)) {
        bool ok = false;
        const int ms = parser.value(timerx).toInt(&ok);
        if (!ok || ms < 0 || ms > 100000)
            result.error =
                QStringLiteral("--timerx takes a whole number of milliseconds from 0 to 100000");
        else
            o.timeRx = ms;
    }
    o.hex = parser.isSet(hex);
    o.bench = parser.isSet(bench);
    return result;
}

// --help and --version answer on the terminal, with no display needed.
bool onlyAsksForText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "--help-all" || a == "--version" || a == "-v")
            return true;
    }
    return false;
}

void nameApplication() {
    QCoreApplication::setApplicationName(QString::fromLatin1(AppInfo::kName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(AppInfo::kVersion));
}

} // namespace

int runParvelo(int argc, char** argv) {
    if (onlyAsksForText(argc, argv)) {
        QCoreApplication app(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        parseArguments(parser, app); // prints and exits
        return 0;
    }
    QApplication app(argc, argv);
    nameApplication();
    applyDesktopIdentity();

    QCommandLineParser parser;
    const StartOptionsParse parsed = parseArguments(parser, app);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "parvelo: %s\n", qPrintable(parsed.error));
        return 2;
    }
    const QString dir = resolveWorkDir(parsed.options.workDir);
    if (!QDir(dir).exists()) {
        std::fprintf(stderr, "parvelo: cannot use the working directory %s\n", qPrintable(dir));
        return 2;
    }

    // A signal may come while start-up still shows a message: every message of the
    // start-up is closed as it comes, then the main window once it exists, so that its
    // shutdown saves the stores.
    QuitOnSignal quitOnSignal;
    AppWindows* created = nullptr;
    bool quitPending = false;
    QTimer closeModals;
    closeModals.setInterval(20);
    QObject::connect(&closeModals, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QObject::connect(&quitOnSignal, &QuitOnSignal::quitRequested, [&] {
        quitPending = true;
        if (created) {
            created->form1()->close();
            return;
        }
        closeModals.start();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    AppWindows windows(dir);
    created = &windows;
    closeModals.stop();
    if (quitPending) {
        windows.form1()->close();
        return 0;
    }
    std::unique_ptr<BenchProbe> probe;
    if (parsed.options.bench)
        probe = std::make_unique<BenchProbe>(windows.form1());
    windows.showMain();
    windows.form1()->applyStartOptions(parsed.options);
    return app.exec();
}
