#include "app/Application.h"

#include "core/AppInfo.h"

#include <QApplication>
#include <QMainWindow>

int runParvelo(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppInfo::kName));
    QMainWindow w;
    w.setWindowTitle(AppInfo::windowTitle());
    w.show();
    return app.exec();
}
