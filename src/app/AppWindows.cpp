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
#include "core/AppInfo.h"
#include "core/WorkDirLock.h"
#include "macros/MacroEditorWindow.h"
#include "plot/PlotWindow.h"
#include "portbar/OpenPortWindow.h"
#include "receive/LogNameWindow.h"
#include "receive/OpenLogFileWindow.h"
#include "session/Session.h"
#include "transmit/SentCommandsWindow.h"

#include <QApplication>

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
    if (!readOnly.isEmpty())
        m_main->setWindowTitle(AppInfo::windowTitle() + QStringLiteral(" (read-only)"));
    QWidget* main = m_main.get();
    m_macroEditor = std::make_unique<MacroEditorWindow>(main);
    m_info = std::make_unique<AboutWindow>(main);
    m_openPortError = std::make_unique<OpenPortWindow>(main);
    m_cmdListHost = std::make_unique<CmdListHostAdapter>(*m_main);
    m_commandList = std::make_unique<CommandListWindow>(main, *m_cmdListHost,
                                                        m_main->workFile("AddCmd"), readOnly);
    m_commandEdit = std::make_unique<CommandEditWindow>(main);
    m_commandList->attachEditWindow(m_commandEdit.get());
    m_dataSendLog = std::make_unique<SentCommandsWindow>(main);
    m_settings = std::make_unique<SettingsWindow>(main, m_stores->mainSettings,
                                                  m_stores->extraSettings, *m_startup);
    m_main->attachSettings(m_settings.get());
    m_logName = std::make_unique<LogNameWindow>(main);
    m_openLogFile = std::make_unique<OpenLogFileWindow>(main);
    m_main->attachWindows(m_info.get(), m_openPortError.get());
    m_main->attachMacroEditor(m_macroEditor.get());
    m_main->attachCmdList(m_commandList.get());
    m_main->attachLogWindows(m_dataSendLog.get(), m_logName.get(), m_openLogFile.get());
    m_plot = std::make_unique<PlotWindow>(main, m_stores->extraSettings, *m_startup);
    m_main->attachPlot(m_plot.get());
}

AppWindows::~AppWindows() {
    // Children first: the auxiliary windows are parented to the main window.
    m_plot.reset();
    m_openLogFile.reset();
    m_logName.reset();
    m_settings.reset();
    m_dataSendLog.reset();
    m_commandEdit.reset();
    m_commandList.reset();
    m_cmdListHost.reset();
    m_openPortError.reset();
    m_info.reset();
    m_macroEditor.reset();
    m_main.reset();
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
