#pragma once

#include <QString>

#include <memory>

class CmdListHostAdapter;
class IModalHost;
class StartupMessages;
class TForm1;
class TFormEditHelpCmd;
class TInfo;
class TOpenPortError;
class TForm7;
class TForm8;
class TDataSendLog;
class TSettings;
class TFormLogName;
class TOpenLogFile;
class WorkDirLock;

// The program's ten windows, created in their fixed order; the main window first,
// the others hidden until asked for. Destroyed in reverse order.
class AppWindows {
public:
    // modalHost: null for the real dialogs; tests pass a scripted one. When another run
    // holds the working directory, the user chooses between a read-only run and none:
    // then no window is built and form1() is null.
    explicit AppWindows(const QString& workDir, std::unique_ptr<IModalHost> modalHost = nullptr);
    ~AppWindows();

    // Shows the main window, then the messages of the start-up in their order.
    void showMain();
    // The start-up messages without the main window, for a program whose windows are
    // built but never shown.
    void showStartupMessages();
    // An orderly end asked for from outside (a signal): start-up messages not yet shown
    // are dropped and the main window closes as the user closes it, saving the stores;
    // what could not be saved is told on standard error, as no one may be there to answer.
    void quit();

    TForm1* form1() const { return m_form1.get(); }
    TFormEditHelpCmd* formEditHelpCmd() const { return m_editHelpCmd.get(); }
    TOpenPortError* openPortError() const { return m_openPortError.get(); }
    TForm7* form7() const { return m_form7.get(); }
    TForm8* form8() const { return m_form8.get(); }
    TDataSendLog* dataSendLog() const { return m_dataSendLog.get(); }
    TSettings* settings() const { return m_settings.get(); }
    TFormLogName* formLogName() const { return m_formLogName.get(); }

    // What the windows ask their questions through.
    IModalHost& modal() const;

private:
    std::unique_ptr<WorkDirLock> m_lock; // released last
    std::unique_ptr<IModalHost> m_modal;
    std::unique_ptr<StartupMessages> m_startup;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<CmdListHostAdapter> m_cmdListHost;
    std::unique_ptr<TFormEditHelpCmd> m_editHelpCmd;
    std::unique_ptr<TInfo> m_info;
    std::unique_ptr<TOpenPortError> m_openPortError;
    std::unique_ptr<TForm7> m_form7;
    std::unique_ptr<TForm8> m_form8;
    std::unique_ptr<TDataSendLog> m_dataSendLog;
    std::unique_ptr<TSettings> m_settings;
    std::unique_ptr<TFormLogName> m_formLogName;
    std::unique_ptr<TOpenLogFile> m_openLogFile;
};
