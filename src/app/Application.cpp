#include "app/Application.h"

#include "app/AppWindows.h"
#include "app/BenchProbe.h"
#include "app/DesktopIdentity.h"
#include "app/MainWindow.h"
#include "app/QuitOnSignal.h"
#include "app/StartOptions.h"
#include "app/WidgetModalHost.h"
#include "core/AppInfo.h"
#include "script/HeadlessRun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The exit code of a command line the program cannot follow.
constexpr int kUsageError = 2;

// The stored files live here; the per-user data directory unless told otherwise.
QString resolveWorkDir(const QString& requested) {
    QString dir = requested;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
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

// A script without a window: no display is asked for, and no window's lock is taken.
int runHeadless(int argc, char** argv, const StartOptions& options) {
    QCoreApplication app(argc, argv);
    const QString dir = resolveWorkDir(options.workDir);
    if (!QDir(dir).exists()) {
        std::fprintf(stderr, "parvelo: cannot use the working directory %s\n", qPrintable(dir));
        return kUsageError;
    }
    HeadlessRun run({*options.script, dir, options.port, options.baud, options.timeRx, options.hex,
                     options.logPrefix},
                    stdout, stderr);
    QuitOnSignal quitOnSignal;
    QObject::connect(&quitOnSignal, &QuitOnSignal::signalReceived, &run,
                     &HeadlessRun::stopBySignal);
    return run.exec();
}

} // namespace

int runParvelo(int argc, char** argv) {
    nameApplication();
    StartOptionParser options;
    if (onlyAsksForText(argc, argv)) {
        QCoreApplication app(argc, argv);
        options.parser().process(app); // prints and exits
        return 0;
    }
    // Checked before the application object exists: a wrong option is told on the terminal
    // even where no display can be had.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartOptionsParse parsed = options.parse(arguments);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "parvelo: %s\nTry 'parvelo --help'.\n", qPrintable(parsed.error));
        return kUsageError;
    }
    if (parsed.options.script)
        return runHeadless(argc, argv, parsed.options);
    QApplication app(argc, argv);
    applyDesktopIdentity();

    const QString dir = resolveWorkDir(parsed.options.workDir);
    if (!QDir(dir).exists()) {
        std::fprintf(stderr, "parvelo: cannot use the working directory %s\n", qPrintable(dir));
        return kUsageError;
    }

    // A signal closes the main window, so that its shutdown saves the stores. The start-up
    // shows its messages only once the main window is on screen, so a signal during them
    // drops the rest and the run ends there.
    QuitOnSignal quitOnSignal;
    AppWindows* created = nullptr;
    bool quitRequested = false;
    QObject::connect(&quitOnSignal, &QuitOnSignal::quitRequested, [&] {
        quitRequested = true;
        if (created)
            created->quit();
        // Every save has been tried once; a window or a question still open (a file
        // dialog, say) must not hold the run, so every event loop ends here.
        QCoreApplication::exit(0);
    });
    AppWindows windows(dir);
    if (!windows.mainWindow())
        return 0; // another run has the directory, and the user chose to leave it that way
    created = &windows;
    if (quitRequested) {
        windows.quit();
        return 0;
    }
    std::unique_ptr<BenchProbe> probe;
    if (parsed.options.bench)
        probe = std::make_unique<BenchProbe>(windows.mainWindow());
    windows.showMain();
    if (quitRequested)
        return 0;
    windows.mainWindow()->applyStartOptions(parsed.options);
    // A message of the start options (a port that did not open, another program on the
    // port) runs its own event loop; a signal there ended it, and the run ends with it
    // rather than in an event loop started after the signal was served.
    if (quitRequested)
        return 0;
    return app.exec();
}
