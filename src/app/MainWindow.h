#pragma once

#include "app/ShutdownPrompt.h"
#include "app/StartOverrides.h"
#include "ui/FrameClock.h"

#include <QWidget>

#include <memory>

struct StartOptions;
class AboutWindow;
class Appearance;
class ByteCounters;
class CommandFileList;
class CommandFilePanel;
class CommandListWindow;
class ConnectionControl;
class ConsoleLine;
class ConsolePanel;
class FileSendControl;
class FileSendPanel;
class HelpLines;
class HelpPanel;
class HistoryPopup;
class IModalHost;
class LineControls;
class LogArea;
class LogBar;
class LogFileControl;
class LogFileLine;
class LogNameWindow;
class LogViews;
class MacroEditorMode;
class MacroEditorWindow;
class MacroGrid;
class MacroPanel;
class MainLayout;
class ModemLamps;
class OpenLogFileWindow;
class OpenPortWindow;
class PlotWindow;
class PortBar;
class QFrame;
class Receiver;
class SendModeBar;
class SendModes;
class SentCommandsWindow;
class SentLogControl;
class Session;
class SettingsWindow;
class StatisticsBox;
class StateMirror;
class StatsPanel;
class TailLine;
class Transmitter;
class ViewOptionsBar;
struct RunStores;
class WindowButtons;

// The main window and the owner of the run: it assembles the panels, connects them to the
// presenters that drive them, holds the stores, and runs start-up and shutdown in their
// order. The work itself lives in the panels and presenters; this class does not format,
// parse or talk to the port.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The stores and the modal host must outlive the window.
    MainWindow(const QString& workDir, RunStores& stores, IModalHost& modal);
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
    void attachSettings(SettingsWindow* settings);
    void attachPlot(PlotWindow* plot);
    // Applies the command line over the stored settings for this run, as a user would.
    void applyStartOptions(const StartOptions& options);
    void attachMacroEditor(MacroEditorWindow* editor);
    // The command list window, which saves its store at shutdown while it is open.
    void attachCmdList(CommandListWindow* cmdList);
    void showOpenPortError();
    void attachLogWindows(SentCommandsWindow* dataSendLog, LogNameWindow* logName,
                          OpenLogFileWindow* openLogFile);

    void sendBytes(const QByteArray& command, const QByteArray& tail, bool hexMode);

    bool portIsOpen() const;
    bool sendBusy() const;
    // The command list window was opened or closed (its store is saved at shutdown while
    // it is open, and its sends stay out of the history).
    void setCmdListOpen(bool open);

    Session& session() { return *m_session; }
    IModalHost& modal() { return m_modal; }
    QString workFile(const char* name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BtListCmdClick();
    void BtInfoClick();
    void buildPanels();
    void buildPresenters();
    void connectPanels();
    void loadMacroStore();
    void loadHistory();
    void readMainSettings();
    void fitToScreen();

    QString m_workDir;
    RunStores& m_stores;
    IModalHost& m_modal;
    // Before the parts that show the traffic, which pace themselves by it.
    FrameClock m_frames;

    // The frames the panels are built into.
    QFrame* m_portFrame = nullptr;   // Panel1
    QFrame* m_modeFrame = nullptr;   // LogPanel
    QFrame* m_bottomFrame = nullptr; // MainPanel
    // The panels, owned by their frames.
    PortBar* m_portBar = nullptr;
    LogBar* m_logBar = nullptr;
    WindowButtons* m_buttons = nullptr;
    LogArea* m_logArea = nullptr;
    ViewOptionsBar* m_viewOptions = nullptr;
    SendModeBar* m_sendModeBar = nullptr;
    StatsPanel* m_stats = nullptr;
    ConsolePanel* m_consolePanel = nullptr;
    MacroGrid* m_grid = nullptr;
    CommandFilePanel* m_commandFilePanel = nullptr;
    LogFileLine* m_logFileLine = nullptr;
    HelpLines* m_helpLines = nullptr;
    FileSendPanel* m_fileSendPanel = nullptr;
    StatisticsBox* m_statisticsBox = nullptr;
    ModemLamps* m_lamps = nullptr;

    std::unique_ptr<Session> m_session;
    std::unique_ptr<ConnectionControl> m_connection;
    std::unique_ptr<LineControls> m_lines;
    std::unique_ptr<LogViews> m_views;
    std::unique_ptr<Receiver> m_receiver;
    std::unique_ptr<Transmitter> m_transmitter;
    std::unique_ptr<ConsoleLine> m_console;
    std::unique_ptr<ByteCounters> m_byteCounters;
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
    std::unique_ptr<StateMirror> m_mirror;
    std::unique_ptr<HelpPanel> m_helpPanel;
    AboutWindow* m_info = nullptr;
    OpenPortWindow* m_openPortError = nullptr;
    CommandListWindow* m_cmdList = nullptr;
    PlotWindow* m_plot = nullptr;
    bool m_closed = false;
    bool m_cmdListOpen = false;
    StartOverrides m_startOverrides;
    ShutdownPrompt m_shutdownPrompt{m_modal};
};
