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
#include "core/ShutdownReport.h"
#include "core/WorkDirLock.h"
#include "macros/MacroEditorWindow.h"
#include "plot/PlotWindow.h"
#include "portbar/OpenPortWindow.h"
#include "receive/LogNameWindow.h"
#include "receive/OpenLogFileWindow.h"
#include "session/Session.h"
#include "transmit/SentCommandsWindow.h"
#include "ui/IModalHost.h"

#include <QApplication>
#include <QDialog>

AppWindows::AppWindows(const QString& workDir, std::unique_ptr<IModalHost> modalHost)
    : m_lock(std::make_unique<WorkDirLock>(workDir)),
      m_modal(modalHost ? std::move(modalHost) : std::make_unique<WidgetModalHost>(nullptr)),
      m_startup(std::make_unique<StartupMessages>(*m_modal)) {
    // Asked before anything is read: a read-only run must not even create a missing file.
    QString readOnly;
    if (const WorkDirLock::State held = m_lock->acquire();
        held == WorkDirLock::State::Elsewhere || held == WorkDirLock::State::Blocked) {
        if (!m_modal->ask(m_lock->question(workDir), QStringLiteral("Open read-only"),
                          QStringLiteral("Quit")))
            return;
        readOnly = m_lock->readOnlyReason();
    }
    m_stores = std::make_unique<RunStores>(workDir);
    m_main = std::make_unique<MainWindow>(workDir, *m_stores, *m_startup);
    m_modal->setParentWindow(m_main.get());
    if (!readOnly.isEmpty())
        m_main->holdStoreWrites(readOnly);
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
    connectWindows();
}

// The main window asks for the others through its signals; they answer through its slots.
void AppWindows::connectWindows() {
    MainWindow* main = m_main.get();
    IModalHost& modal = *m_startup;

    QObject::connect(main, &MainWindow::aboutRequested, m_info.get(),
                     [this, &modal](const QString& workDir, const QString& logDir) {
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
        if (modal.runDialog(m_logName.get()) != QDialog::Accepted)
            return;
        if (const std::optional<QString> prefix = m_logName->chosenPrefix())
            m_main->startLogWithPrefix(*prefix);
    });
    Session* session = &main->session();
    m_plot->setClock([session] { return session->clockMs(); });
    QObject::connect(session, &Session::packetReceived, m_plot.get(), &PlotWindow::addPacket);
    QObject::connect(main, &MainWindow::plotRequested, m_plot.get(), &PlotWindow::openWindow);

    QObject::connect(main, &MainWindow::finishedLogOffered, m_openLogFile.get(), [this, &modal] {
        if (modal.runDialog(m_openLogFile.get()) == QDialog::Accepted)
            m_main->openFinishedLog();
    });
}

AppWindows::~AppWindows() {
    // Children first: the auxiliary windows are parented to the main window.
    m_plot.reset();
    m_openLogFile.reset();
    m_logName.reset();
    m_settings.reset();
    m_dataSendLog.reset();
    m_commandList.reset();
    m_cmdListHost.reset();
    m_openPortError.reset();
    m_info.reset();
    m_macroEditor.reset();
    m_main.reset();
}

CommandEditWindow* AppWindows::commandEdit() const {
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
    m_startup->showWaiting();
}

void AppWindows::quit() {
    if (!m_main)
        return;
    // The message on screen can only be a start-up message then, whose list is gone.
    if (m_startup->dropWaiting()) {
        if (QWidget* message = QApplication::activeModalWidget())
            message->close();
    }
    m_main->closeUnattended();
}
