#pragma once

#include "GuiTestKit.h"

#include <QFile>

// Closes the main window as the user does (the shutdown runs), then starts the program
// again in the same working directory with fresh scripted dialogs.
inline void restart(RunningApp& app) {
    app.form().close();
    app.windows.reset();
    auto host = std::make_unique<ScriptedModalHost>();
    app.modal = host.get();
    app.windows = std::make_unique<AppWindows>(app.dir.path(), std::move(host));
}

inline QByteArray readWorkFile(const RunningApp& app, const char* name) {
    QFile f(app.dir.filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeWorkFile(const QString& dir, const char* name, const QByteArray& data) {
    QFile f(dir + QLatin1Char('/') + QString::fromLatin1(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}
