#pragma once

#include "app/ShutdownPrompt.h"
#include "app/StartOverrides.h"
#include "core/CmdHistory.h"
#include "core/ExtraSettings.h"
#include "core/MacroStore.h"
#include "core/MainSettings.h"
#include "ui/FrameClock.h"
#include "ui/MainControls.h"

#include <QTimer>
#include <QWidget>

#include <memory>

struct StartOptions;
class Appearance;
class ConnectionControl;
class ConsoleLine;
class FileSendControl;
class HelpPanel;
class IModalHost;
class LineControls;
class LogFileControl;
class LogViews;
class MainLayout;
class MacroEditorMode;
class MacroPanel;
class MacroEditorWindow;
class CommandFileList;
class HistoryPopup;
class SendModes;
class TailLine;
class Receiver;
class SentLogControl;
class DeviceLink;
class StatsPanel;
struct SettingsTargets;
class Session;
class CommandListWindow;
class SentCommandsWindow;
class LogNameWindow;
class AboutWindow;
class OpenLogFileWindow;
class OpenPortWindow;
class Transmitter;

// The main window and the owner of the run: it holds the stores, wires the subsystems together and
// runs start-up and shutdown in their order. The work itself lives in the subsystems; this class
// does not format, parse or talk to the port.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The modal host must outlive the window.
    MainWindow(const QString& workDir, IModalHost& modal);
    ~MainWindow() override;

    // Start-up, run once right after construction (the other windows do not exist yet).
    void FormCreate();
    // Shutdown: stores are saved in their order. False when a store could not be written
    // and the user chose to stay: the window then stays open.
    bool FormClose();
    // A close that no one can answer (a quit signal): every save is tried once and the
    // window closes whatever they give.
    void closeUnattended();
    // Before FormCreate: this run writes none of the stored files (another run has the
    // working directory); reason says why.
    void holdStoreWrites(const QString& reason);
    // The windows created after this one, which the main window opens.
    void attachWindows(AboutWindow* info, OpenPortWindow* openPortError);
    // Applies the command line over the stored settings for this run, as a user would.
    void applyStartOptions(const StartOptions& options);
    void attachMacroEditor(MacroEditorWindow* editor);
    // The command list window, which saves its store at shutdown while it is open.
    void attachCmdList(CommandListWindow* cmdList);
    void BtListCmdClick();
    void showOpenPortError();
    void attachLogWindows(SentCommandsWindow* dataSendLog, LogNameWindow* logName,
                          OpenLogFileWindow* openLogFile);

    void SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode);
    void CheckSendDataAftConnect();
    void CustomFunctionsTimer();
    // Runs the housekeeping soon: counters or the log changed.
    void scheduleHousekeeping();
    void BtInfoClick();
    void BTResetCntClick();

    bool GetPortIsOpen() const;
    bool GetSendBusy() const;
    // Start-up has run to its end.
    bool startupDone() const { return m_startupDone; }
    // The command list window was opened or closed (its store is saved at shutdown while
    // it is open, and its sends stay out of the history).
    void setCmdListOpen(bool open);
    bool cmdListOpen() const { return m_cmdListOpen; }

    MainControls ui;
    CmdHistory history;
    MacroStore macroStore;
    MainSettings mainSettings;
    ExtraSettings extraSettings;
    QTimer TimerPeriod;
    QTimer TimerSendFile;

    Session& session() { return *m_session; }
    DeviceLink& link();
    ConnectionControl& connection() { return *m_connection; }
    LineControls& lineControls() { return *m_lines; }
    LogViews& logViews() { return *m_views; }
    Receiver& receiver() { return *m_receiver; }
    CommandFileList& commandFile() { return *m_commandFile; }
    MacroPanel& macroPanel() { return *m_macroPanel; }
    SendModes& sendModes() { return *m_sendModes; }
    IModalHost& modal() { return m_modal; }
    MainLayout& mainLayout() { return *m_layout; }
    LogFileControl& logFiles() { return *m_logFiles; }
    FileSendControl& fileSend() { return *m_fileSend; }
    SentLogControl& sentLog() { return *m_sentLog; }
    HelpPanel& helpPanel() { return *m_helpPanel; }
    Transmitter& transmitter() { return *m_transmitter; }
    StatsPanel& statsPanel() { return *m_stats; }
    Appearance& appearance() { return *m_appearance; }
    QString workFile(const char* name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadMacroStore();
    void loadHistory();
    void readMainSettings();
    void fitToScreen();
    SettingsTargets settingsTargets();
    void showClock();

    QString m_workDir;
    IModalHost& m_modal;
    // Before the parts that show the traffic, which pace themselves by it.
    FrameClock m_frames;
    bool m_housekeepingDue = false;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ConnectionControl> m_connection;
    std::unique_ptr<LineControls> m_lines;
    std::unique_ptr<LogViews> m_views;
    std::unique_ptr<Receiver> m_receiver;
    std::unique_ptr<Transmitter> m_transmitter;
    std::unique_ptr<ConsoleLine> m_console;
    std::unique_ptr<Appearance> m_appearance;
    std::unique_ptr<MainLayout> m_layout;
    std::unique_ptr<MacroPanel> m_macroPanel;
    std::unique_ptr<MacroEditorMode> m_macroEditorMode;
    std::unique_ptr<TailLine> m_tailLine;
    std::unique_ptr<HistoryPopup> m_historyPopup;
    std::unique_ptr<CommandFileList> m_commandFile;
    std::unique_ptr<SendModes> m_sendModes;
    std::unique_ptr<LogFileControl> m_logFiles;
    std::unique_ptr<FileSendControl> m_fileSend;
    std::unique_ptr<SentLogControl> m_sentLog;
    std::unique_ptr<HelpPanel> m_helpPanel;
    std::unique_ptr<StatsPanel> m_stats;
    AboutWindow* m_info = nullptr;
    OpenPortWindow* m_openPortError = nullptr;
    CommandListWindow* m_cmdList = nullptr;
    bool m_closed = false;
    bool m_startupDone = false;
    bool m_cmdListOpen = false;
    QTimer m_clockTimer;
    StartOverrides m_startOverrides;
    ShutdownPrompt m_shutdownPrompt{m_modal};
};
