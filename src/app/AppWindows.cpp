/*
 * Owns every window of a run and wires them together. The constructor takes the work-directory
 * lock and, when another run holds it or it cannot be taken, asks whether to go on read-only. It
 * then creates the stores, the main window and the auxiliary windows parented to it, and connects
 * the main window's request signals to them and a script runner to its session. showMain, quit and
 * commandEdit check what exists, because choosing Quit leaves the object without windows. The
 * destructor removes the script, then the child windows, then the main window.
 */
#include "app/AppWindows.h"

#include "app/AboutWindow.h"
#include "app/CmdListHostAdapter.h"
#include "app/MainWindow.h"
#include "app/RunStores.h"
#include "app/SettingsWindow.h"
#include "app/StartupMessages.h"
#include "app/WidgetModalHost.h"
#include "cmdlist/CommandEditWindow.h"
#include "cmdlist/CommandListWindow.h"
#include "core/Charset.h"
#include "core/FixedRecord.h"
#include "core/ShutdownReport.h"
#include "core/WorkDirLock.h"
#include "macros/MacroEditorWindow.h"
#include "plot/PlotWindow.h"
#include "portbar/OpenPortWindow.h"
#include "receive/LogNameWindow.h"
#include "receive/OpenLogFileWindow.h"
#include "script/ScriptRun.h"
#include "script/SessionScriptTarget.h"
#include "scriptwindow/ScriptWindow.h"
#include "session/Session.h"
#include "transmit/SentCommandsWindow.h"
#include "ui/IModalHost.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>

AppWindows::AppWindows(const QString& workDir, std::unique_ptr<IModalHost> modalHost)
    : m_lock(std::make_unique<WorkDirLock>(workDir)),
      m_modal(modalHost ? std::move(modalHost) : std::make_unique<WidgetModalHost>(nullptr)),
      m_startup(std::make_unique<StartupMessages>(*m_modal)) {
    // Asked before anything is read: a read-only run must not even create a missing file.
    QString readOnly;
    const WorkDirLock::State held = m_lock->acquire();
    if (held == WorkDirLock::State::Elsewhere || held == WorkDirLock::State::Blocked) {
        if (!m_modal->ask(m_lock->question(workDir), QStringLiteral("Open read-only"),
                          QStringLiteral("Quit")))
            return;
        // A non-empty reason both switches on holdStoreWrites in the main window and is handed to
        // the command list window.
        readOnly = m_lock->readOnlyReason();
    } else if (held == WorkDirLock::State::Held) {
        // Staged copies are removed only when this run holds the lock; any other lock state leaves
        // them in place.
        FixedRecord::removeStagedCopies(workDir);
    }
    m_stores = std::make_unique<RunStores>(workDir);
    m_main = std::make_unique<MainWindow>(workDir, *m_stores, *m_startup);
    // The host was made without a parent window; from here on the dialogs it runs are tied to the
    // main window.
    m_modal->setParentWindow(m_main.get());
    if (!readOnly.isEmpty())
        m_main->holdStoreWrites(readOnly);
    // FormCreate runs before the auxiliary windows are made, and each of them takes the main
    // window as its parent.
    m_main->FormCreate();
    QWidget* main = m_main.get();
    m_macroEditor = std::make_unique<MacroEditorWindow>(main, m_main->macroEditorHost());
    m_info = std::make_unique<AboutWindow>(main);
    m_openPortError = std::make_unique<OpenPortWindow>(main);
    m_cmdListHost = std::make_unique<CmdListHostAdapter>(*m_main);
    // The command edit window comes with it, right after it.
    m_commandList = std::make_unique<CommandListWindow>(main, *m_cmdListHost,
                                                        m_main->workFile("AddCmd"), readOnly);
    m_dataSendLog = std::make_unique<SentCommandsWindow>(main);
    m_settings = std::make_unique<SettingsWindow>(main, m_stores->mainSettings,
                                                  m_stores->extraSettings, *m_startup);
    m_logName = std::make_unique<LogNameWindow>(main);
    m_openLogFile = std::make_unique<OpenLogFileWindow>(main);
    m_plot = std::make_unique<PlotWindow>(main, m_stores->extraSettings, *m_startup);
    m_script = std::make_unique<ScriptWindow>(main, m_stores->extraSettings, *m_startup);
    // Wiring comes last, once every window it connects exists.
    connectWindows();
    connectScript();
}

// The main window asks for the others through its signals; they answer through its slots.
void AppWindows::connectWindows() {
    MainWindow* main = m_main.get();
    // Dialogs run through the start-up message host, the same one that modal() returns, not
    // through the raw host.
    IModalHost& modal = *m_startup;

    QObject::connect(main, &MainWindow::aboutRequested, m_info.get(),
                     [this, &modal](const QString& workDir, const QString& logDir) {
                         // The directories are filled in before the dialog runs, so each opening
                         // shows the log directory as it is at that moment.
                         m_info->showDirectories(workDir, logDir);
                         modal.runDialog(m_info.get());
                     });
    QObject::connect(main, &MainWindow::openPortQuestionRequested, m_openPortError.get(),
                     [this, &modal] { modal.runDialog(m_openPortError.get()); });
    QObject::connect(m_openPortError.get(), &OpenPortWindow::openPortRequested, main,
                     &MainWindow::openPortFromQuestion);

    QObject::connect(main, &MainWindow::settingsRequested, m_settings.get(),
                     &SettingsWindow::openSettings);
    QObject::connect(m_settings.get(), &SettingsWindow::openChanged, main,
                     &MainWindow::settingsOpenChanged);
    QObject::connect(m_settings.get(), &SettingsWindow::trafficCharsetChosen, &main->session(),
                     &Session::setCharset);
    QObject::connect(m_settings.get(), &SettingsWindow::deviceColoursChosen, main,
                     &MainWindow::setDeviceColours);

    QObject::connect(main, &MainWindow::macroEditorRequested, m_macroEditor.get(),
                     [this, &modal] { modal.runDialog(m_macroEditor.get()); });

    CommandListWindow* commandList = m_commandList.get();
    QObject::connect(main, &MainWindow::commandListRequested, commandList,
                     &CommandListWindow::showWindow);
    QObject::connect(main, &MainWindow::portClosed, commandList, &CommandListWindow::portClosed);
    QObject::connect(main, &MainWindow::commandListClosing, commandList,
                     [this, commandList](ShutdownReport& report) {
                         // At shutdown the command list saves its configuration and reports the
                         // outcome under the AddCmd work file, the same path it was built with.
                         report.add(m_main->workFile("AddCmd"), commandList->SaveCfgAtClose());
                     });

    SentCommandsWindow* sentLog = m_dataSendLog.get();
    QObject::connect(main, &MainWindow::sentLogRequested, sentLog, &SentCommandsWindow::showWindow);
    QObject::connect(main, &MainWindow::sentLineAdded, sentLog, &SentCommandsWindow::addLine);
    QObject::connect(main, &MainWindow::sentLogLookChanged, sentLog, &SentCommandsWindow::takeLook);
    QObject::connect(sentLog, &SentCommandsWindow::FormClose, main, &MainWindow::sentLogClosed);
    QObject::connect(sentLog, &SentCommandsWindow::showSendModeClicked, main,
                     &MainWindow::sentLogModeClicked);

    QObject::connect(main, &MainWindow::logPrefixAsked, m_logName.get(), [this, &modal] {
        // A prefix starts the log only when the dialog was accepted and chosenPrefix holds a
        // value; otherwise nothing happens.
        if (modal.runDialog(m_logName.get()) != QDialog::Accepted)
            return;
        if (const std::optional<QString> prefix = m_logName->chosenPrefix())
            m_main->startLogWithPrefix(*prefix);
    });
    Session* session = &main->session();
    // The plot takes its time from the session's clock, the same clock whose reading runScript
    // passes to a starting script.
    m_plot->setClock([session] { return session->clockMs(); });
    QObject::connect(session, &Session::packetReceived, m_plot.get(), &PlotWindow::addPacket);
    QObject::connect(main, &MainWindow::plotRequested, m_plot.get(), &PlotWindow::openWindow);

    QObject::connect(main, &MainWindow::finishedLogOffered, m_openLogFile.get(), [this, &modal] {
        if (modal.runDialog(m_openLogFile.get()) == QDialog::Accepted)
            m_main->openFinishedLog();
    });
}

// A script acts on the main window's session, with the stores as the windows hold them.
void AppWindows::connectScript() {
    MainWindow* main = m_main.get();
    Session& session = main->session();
    // The sources are callables evaluated when a script asks, so they reach the store and tail
    // text of that moment; they reach through this and main, which is why the destructor removes
    // the script before the windows.
    SessionScriptTarget::Sources sources{
        .macros = [this] { return &m_stores->macroStore; },
        .commandLists = [this] { return &m_commandList->store(); },
        .tail = [main] { return main->tailText(); },
        .portName = {},
    };
    m_scriptTarget = std::make_unique<SessionScriptTarget>(session, std::move(sources));
    m_scriptRun = std::make_unique<ScriptRun>(*m_scriptTarget);
    ScriptRun* run = m_scriptRun.get();
    ScriptWindow* window = m_script.get();
    QObject::connect(&session, &Session::packetReceived, run, &ScriptRun::packetReceived);
    QObject::connect(main, &MainWindow::scriptRequested, window, &ScriptWindow::openWindow);
    QObject::connect(main, &MainWindow::scriptStopRequested, run, &ScriptRun::stop);
    QObject::connect(window, &ScriptWindow::stopRequested, run, &ScriptRun::stop);
    QObject::connect(window, &ScriptWindow::runRequested, window,
                     [this](const QString& path) { runScript(path); });
    // What a script prints is seen in its window and, as a line of its own, in the log.
    QObject::connect(run, &ScriptRun::printed, window, [window, &session](const QString& text) {
        window->showLine(text);
        // The text is encoded in the session's current charset and passed as both arguments of
        // logLine.
        const QByteArray line = Charsets::encode(session.options().charset, text);
        session.logLine(line, line);
    });
    QObject::connect(run, &ScriptRun::finished, window, [window, main](const ScriptEnd& end) {
        switch (end.how) {
        case ScriptEnd::How::Ended:
            window->showLine(QStringLiteral("The script ended."));
            break;
        case ScriptEnd::How::Exited:
            window->showLine(QStringLiteral("The script exited with status %1.").arg(end.status));
            break;
        case ScriptEnd::How::Failed:
            window->showLine(end.message);
            break;
        case ScriptEnd::How::Stopped:
            window->showLine(QStringLiteral("The script was stopped."));
            break;
        }
        // Every kind of ending clears the running name in both the script window and the main
        // window, where runScript set it.
        window->showRunning(QString());
        main->showScriptRunning(QString());
    });
}

void AppWindows::runScript(const QString& path) {
    // A second start while a script runs is ignored without a message.
    if (m_scriptRun->running())
        return;
    Session& session = m_main->session();
    if (!session.isOpen()) {
        m_script->showLine(QStringLiteral("Connect first: a script runs on the open port."));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_script->showLine(
            QStringLiteral("Cannot read the script %1: %2").arg(path, file.errorString()));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    m_script->showLine(QStringLiteral("Running %1").arg(path));
    // The whole file is read as UTF-8 and started with its path and the session clock's current
    // reading.
    m_scriptRun->start(QString::fromUtf8(file.readAll()), path, session.clockMs());
    m_script->showRunning(name);
    m_main->showScriptRunning(name);
}

AppWindows::~AppWindows() {
    // The script first: it acts on the main window's session and the command list's store.
    m_scriptRun.reset();
    m_scriptTarget.reset();
    // Children first: the auxiliary windows are parented to the main window.
    m_script.reset();
    m_plot.reset();
    m_openLogFile.reset();
    m_logName.reset();
    m_settings.reset();
    m_dataSendLog.reset();
    m_commandList.reset();
    // The adapter goes after the command list window, which was built with a reference to it.
    m_cmdListHost.reset();
    m_openPortError.reset();
    m_info.reset();
    m_macroEditor.reset();
    // The main window goes last among the windows; the stores, the lock and the hosts are
    // destroyed afterwards as members.
    m_main.reset();
}

CommandEditWindow* AppWindows::commandEdit() const {
    // Null when the constructor stopped at Quit and no command list window was made.
    return m_commandList ? &m_commandList->editWindow() : nullptr;
}

IModalHost& AppWindows::modal() const {
    return *m_startup;
}

void AppWindows::showMain() {
    if (!m_main)
        return;
    m_main->show();
    showStartupMessages();
}

void AppWindows::showStartupMessages() {
    // Messages still waiting from start-up are shown after the main window has appeared.
    m_startup->showWaiting();
}

void AppWindows::quit() {
    if (!m_main)
        return;
    // The message on screen can only be a start-up message then, whose list is gone.
    if (m_startup->dropWaiting()) {
        // The active modal widget is closed only when waiting messages were dropped; then the main
        // window closes without asking.
        if (QWidget* message = QApplication::activeModalWidget())
            message->close();
    }
    m_main->closeUnattended();
}
