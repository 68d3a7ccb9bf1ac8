#include "app/AppWindows.h"

#include "app/CmdListHostAdapter.h"
#include "app/ModalHost.h"
#include "app/StartupMessages.h"
#include "app/TForm1.h"
#include "cmdlist/TForm7.h"
#include "cmdlist/TForm8.h"
#include "link/TOpenPortError.h"
#include "macros/TFormEditHelpCmd.h"
#include "receive/TFormLogName.h"
#include "receive/TOpenLogFile.h"
#include "session/Session.h"
#include "transmit/TDataSendLog.h"
#include "ui/TInfo.h"
#include "ui/TSettings.h"

#include <QApplication>

AppWindows::AppWindows(const QString& workDir, std::unique_ptr<IModalHost> modalHost)
    : m_modal(modalHost ? std::move(modalHost) : std::make_unique<WidgetModalHost>(nullptr)),
      m_startup(std::make_unique<StartupMessages>(*m_modal)) {
    m_form1 = std::make_unique<TForm1>(workDir, *m_startup);
    if (auto* real = dynamic_cast<WidgetModalHost*>(m_modal.get()))
        real->setParentWindow(m_form1.get());
    m_form1->FormCreate();
    QWidget* main = m_form1.get();
    m_editHelpCmd = std::make_unique<TFormEditHelpCmd>(main);
    m_info = std::make_unique<TInfo>(main);
    m_openPortError = std::make_unique<TOpenPortError>(main);
    m_cmdListHost = std::make_unique<CmdListHostAdapter>(*m_form1);
    m_form7 = std::make_unique<TForm7>(main, *m_cmdListHost, m_form1->workFile("AddCmd"));
    m_form8 = std::make_unique<TForm8>(main);
    m_form7->attachEditWindow(m_form8.get());
    m_dataSendLog = std::make_unique<TDataSendLog>(main);
    m_settings = std::make_unique<TSettings>(main, m_form1->mainSettings, m_form1->extraSettings,
                                             *m_startup, m_form1->ui.SettBt);
    QObject::connect(m_settings.get(), &TSettings::trafficCharsetChosen, m_form1.get(),
                     [form1 = m_form1.get()](Charset c) { form1->session().setCharset(c); });
    m_formLogName = std::make_unique<TFormLogName>(main);
    m_openLogFile = std::make_unique<TOpenLogFile>(main);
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
    m_form1->show();
    showStartupMessages();
}

void AppWindows::showStartupMessages() {
    m_startup->showWaiting();
}

void AppWindows::quit() {
    // The message on screen can only be a start-up message then, whose list is gone.
    if (m_startup->dropWaiting()) {
        if (QWidget* message = QApplication::activeModalWidget())
            message->close();
    }
    m_form1->close();
}
