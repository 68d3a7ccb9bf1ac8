#include "app/AppWindows.h"

#include "app/AboutWindow.h"
#include "app/CmdListHostAdapter.h"
#include "app/MainWindow.h"
#include "app/ModalHost.h"
#include "app/SettingsWindow.h"
#include "app/StartupMessages.h"
#include "cmdlist/CommandEditWindow.h"
#include "cmdlist/CommandListWindow.h"
#include "core/AppInfo.h"
#include "core/WorkDirLock.h"
#include "macros/MacroEditorWindow.h"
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
    m_form1 = std::make_unique<MainWindow>(workDir, *m_startup);
    if (auto* real = dynamic_cast<WidgetModalHost*>(m_modal.get()))
        real->setParentWindow(m_form1.get());
    if (!readOnly.isEmpty())
        m_form1->holdStoreWrites(readOnly);
    m_form1->FormCreate();
    if (!readOnly.isEmpty())
        m_form1->setWindowTitle(AppInfo::windowTitle() + QStringLiteral(" (read-only)"));
    QWidget* main = m_form1.get();
    m_editHelpCmd = std::make_unique<MacroEditorWindow>(main);
    m_info = std::make_unique<AboutWindow>(main);
    m_openPortError = std::make_unique<OpenPortWindow>(main);
    m_cmdListHost = std::make_unique<CmdListHostAdapter>(*m_form1);
    m_form7 = std::make_unique<CommandListWindow>(main, *m_cmdListHost, m_form1->workFile("AddCmd"),
                                                  readOnly);
    m_form8 = std::make_unique<CommandEditWindow>(main);
    m_form7->attachEditWindow(m_form8.get());
    m_dataSendLog = std::make_unique<SentCommandsWindow>(main);
    m_settings = std::make_unique<SettingsWindow>(main, m_form1->mainSettings,
                                                  m_form1->extraSettings, *m_startup);
    m_form1->attachSettings(m_settings.get());
    m_formLogName = std::make_unique<LogNameWindow>(main);
    m_openLogFile = std::make_unique<OpenLogFileWindow>(main);
    m_form1->attachWindows(m_info.get(), m_openPortError.get());
    m_form1->attachMacroEditor(m_editHelpCmd.get());
    m_form1->attachCmdList(m_form7.get());
    m_form1->attachLogWindows(m_dataSendLog.get(), m_formLogName.get(), m_openLogFile.get());
}

AppWindows::~AppWindows() {
    // Children first: the auxiliary windows are parented to the main window.
    m_openLogFile.reset();
    m_formLogName.reset();
    m_settings.reset();
    m_dataSendLog.reset();
    m_form8.reset();
    m_form7.reset();
    m_cmdListHost.reset();
    m_openPortError.reset();
    m_info.reset();
    m_editHelpCmd.reset();
    m_form1.reset();
}

IModalHost& AppWindows::modal() const {
    return *m_startup;
}

void AppWindows::showMain() {
    if (!m_form1)
        return;
    m_form1->show();
    showStartupMessages();
}

void AppWindows::showStartupMessages() {
    m_startup->showWaiting();
}

void AppWindows::quit() {
    if (!m_form1)
        return;
    // The message on screen can only be a start-up message then, whose list is gone.
    if (m_startup->dropWaiting()) {
        if (QWidget* message = QApplication::activeModalWidget())
            message->close();
    }
    m_form1->closeUnattended();
}
