#pragma once

#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "app/RunStores.h"
#include "PtyDevice.h"
#include "ScriptedModalHost.h"
#include "ui/Colours.h"
#include "WindowControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The program as a user starts it, in a fresh working directory, with scripted dialogs.
struct RunningApp {
    QTemporaryDir dir;
    ScriptedModalHost* modal = nullptr; // owned by windows
    std::unique_ptr<AppWindows> windows;

    explicit RunningApp(const std::function<void(const QString& workDir)>& prepare = {}) {
        // The port list asks the system bus for ports on the network: the machine's bus
        // and the network's announcements stay out of the tests, which see no bus unless
        // they made their own (PrivateLan).
        if (!qEnvironmentVariableIsSet("PARVELO_PRIVATE_BUS"))
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/parvelo-test/system_bus");
        if (prepare)
            prepare(dir.path());
        auto host = std::make_unique<ScriptedModalHost>();
        modal = host.get();
        windows = std::make_unique<AppWindows>(dir.path(), std::move(host));
        // The program shows them with its main window, which tests build but do not show.
        windows->showStartupMessages();
    }
    MainWindow& form() { return *windows->mainWindow(); }
    RunStores& stores() { return windows->stores(); }
    // The main window's controls, found by their names (anew after a restart).
    WindowControls& ui() {
        if (!m_ui || !m_uiOf || m_uiOf != &form()) {
            m_ui.emplace(&form());
            m_uiOf = &form();
        }
        return *m_ui;
    }
    // A timer that drives the window, found by its name (TimerPeriod, TimerSendFile).
    QTimer& timer(const char* name) {
        auto* t = form().findChild<QTimer*>(QString::fromLatin1(name));
        if (!t)
            qFatal("the main window has no timer %s", name);
        return *t;
    }
    template <class W> W* find(const char* name) {
        return form().findChild<W*>(QString::fromLatin1(name));
    }

private:
    std::optional<WindowControls> m_ui;
    // Null once that window is gone: a new one may take its address.
    QPointer<QWidget> m_uiOf;
};

// A part of the main window that drives a panel (the receive side, the log views, the
// connection …), as the window assembled it.
template <class T> T& partOf(QWidget& window) {
    T* part = window.findChild<T*>();
    if (!part)
        qFatal("the main window has no %s", T::staticMetaObject.className());
    return *part;
}

// A file's bytes, or none when it cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes to the path; false when the file cannot be opened.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return true;
}

// Writes the bytes to a file of that name in the program's working directory; its path,
// or none when the file cannot be opened.
inline QString writeFile(RunningApp& app, const QString& name, const QByteArray& bytes) {
    const QString path = app.dir.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

// Lets the event loop run until done() or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(2);
    }
    return true;
}

// The port box's colour: green connected, yellow lost, the palette's own when closed.
inline QColor portColour(RunningApp& app) {
    return Colours::inputBackground(app.ui().ComPort);
}

// The line settings can be changed: no port is open or being opened.
inline bool lineControlsEnabled(RunningApp& app) {
    const WindowControls& ui = app.ui();
    return ui.ComPort->isEnabled() && ui.BaudRate->isEnabled() && ui.BTRescan->isEnabled() &&
           ui.ComBits->isEnabled() && ui.ComStopBits->isEnabled();
}

// Opens the port on the given device through the port bar, as a user does.
inline bool connectTo(RunningApp& app, const QString& path) {
    app.find<QComboBox>("ComPort")->setEditText(path);
    app.find<QPushButton>("BTConnect")->click();
    return app.form().portIsOpen();
}
inline bool connectTo(RunningApp& app, const PtyDevice& dev) {
    return connectTo(app, dev.portPath());
}
