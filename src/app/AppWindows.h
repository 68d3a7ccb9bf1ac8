#pragma once

#include <QString>

#include <memory>

class CmdListHostAdapter;
class IModalHost;
class StartupMessages;
class MainWindow;
class MacroEditorWindow;
class AboutWindow;
class OpenPortWindow;
class CommandListWindow;
class CommandEditWindow;
class SentCommandsWindow;
class SettingsWindow;
class LogNameWindow;
class OpenLogFileWindow;
class PlotWindow;
class ScriptRun;
class ScriptWindow;
class SessionScriptTarget;
class WorkDirLock;
struct RunStores;

// The program's windows, created in their fixed order (the plot and the script window last);
// the main window first,
// the others hidden until asked for. Destroyed in reverse order.
class AppWindows {
public:
    // modalHost: null for the real dialogs; tests pass a scripted one. When another run
    // holds the working directory, the user chooses between a read-only run and none:
    // then no window is built and mainWindow() is null.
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

    MainWindow* mainWindow() const { return m_main.get(); }
    MacroEditorWindow* macroEditor() const { return m_macroEditor.get(); }
    OpenPortWindow* openPortError() const { return m_openPortError.get(); }
    CommandListWindow* commandList() const { return m_commandList.get(); }
    CommandEditWindow* commandEdit() const;
    SentCommandsWindow* dataSendLog() const { return m_dataSendLog.get(); }
    SettingsWindow* settings() const { return m_settings.get(); }
    LogNameWindow* logName() const { return m_logName.get(); }
    PlotWindow* plot() const { return m_plot.get(); }
    ScriptWindow* script() const { return m_script.get(); }

    // The stored files of the run, as the windows hold them.
    RunStores& stores() const { return *m_stores; }
    // What the windows ask their questions through.
    IModalHost& modal() const;

private:
    void connectWindows();
    void connectScript();
    void runScript(const QString& path);

    std::unique_ptr<WorkDirLock> m_lock; // released last
    std::unique_ptr<IModalHost> m_modal;
    std::unique_ptr<StartupMessages> m_startup;
    std::unique_ptr<RunStores> m_stores; // outlives the windows that hold it
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<CmdListHostAdapter> m_cmdListHost;
    std::unique_ptr<MacroEditorWindow> m_macroEditor;
    std::unique_ptr<AboutWindow> m_info;
    std::unique_ptr<OpenPortWindow> m_openPortError;
    std::unique_ptr<CommandListWindow> m_commandList;
    std::unique_ptr<SentCommandsWindow> m_dataSendLog;
    std::unique_ptr<SettingsWindow> m_settings;
    std::unique_ptr<LogNameWindow> m_logName;
    std::unique_ptr<OpenLogFileWindow> m_openLogFile;
    std::unique_ptr<PlotWindow> m_plot;
    std::unique_ptr<ScriptWindow> m_script;
    std::unique_ptr<SessionScriptTarget> m_scriptTarget;
    std::unique_ptr<ScriptRun> m_scriptRun; // stopped and joined before the session goes
};
