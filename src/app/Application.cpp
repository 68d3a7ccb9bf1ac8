#include "app/Application.h"

#include "app/AppWindows.h"
#include "app/ModalHost.h"
#include "core/AppInfo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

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

} // namespace

int runParvelo(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppInfo::kName));
    QApplication::setApplicationVersion(QString::fromLatin1(AppInfo::kVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Terminal for one serial port."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption workDir(QStringLiteral("workdir"),
                                     QStringLiteral("Directory of the stored files (macros, history, settings)."),
                                     QStringLiteral("DIR"));
    parser.addOption(workDir);
    parser.process(app);

    const QString dir = resolveWorkDir(parser.value(workDir));
    if (!QDir(dir).exists()) {
        std::fprintf(stderr, "parvelo: cannot use the working directory %s\n", qPrintable(dir));
        return 2;
    }

    AppWindows windows(dir);
    windows.showMain();
    return app.exec();
}
