#pragma once

#include "app/ShutdownPrompt.h"
#include "app/StartOverrides.h"
#include "ui/FrameClock.h"

#include <QWidget>

#include <memory>

struct StartOptions;
class Appearance;
class ByteCounters;
class CommandFileList;
class CommandFilePanel;
class ConnectionControl;
class ConsoleLine;
class ConsolePanel;
class FileSendControl;
class FileSendPanel;
class ScriptButton;
class HelpLines;
class HelpPanel;
class HistoryPopup;
class IModalHost;
class LineControls;
class LogArea;
class LogBar;
class LogFileControl;
class LogFileLine;
class LogViews;
class MacroEditorHost;
class MacroEditorMode;
class MacroGrid;
class MacroPanel;
class MainLayout;
class ModemLamps;
class PortBar;
class QFrame;
class Receiver;
class SendModeBar;
class SendModes;
class SentLogControl;
class ShutdownReport;
class Session;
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
    // Applies the command line over the stored settings for this run, as a user would.
    void applyStartOptions(const StartOptions& options);
    // The window that asks the user to open the port, run modally.
    void showOpenPortError();

    void sendBytes(const QByteArray& command, const QByteArray& tail, bool hexMode);

    bool portIsOpen() const;
    bool sendBusy() const;
    // The command list window was opened or closed (its store is saved at shutdown while
    // it is open, and its sends stay out of the history).
    void setCmdListOpen(bool open);

    Session& session() { return *m_session; }
    IModalHost& modal() { return m_modal; }
    QString workFile(const char* name) const;
    // The macro store and the help labels, as the macro editor window edits them.
    MacroEditorHost& macroEditorHost();

    // The answers of the application's other windows.
    // "Open port" in the window that asks for it.
    void openPortFromQuestion();
    void settingsOpenChanged(bool open);
    void sentLogClosed();
    void sentLogModeClicked(bool showSendMode);
    void startLogWithPrefix(const QString& prefix);
    void openFinishedLog();
    // The device's ANSI colours drawn, or their sequences shown as they come.
    void setDeviceColours(bool on);
    // name: the script that runs; empty once none does.
    void showScriptRunning(const QString& name);
    // The tail line's text, which a script's sends take by default.
    QString tailText() const;

signals:
    // What the main window asks of the application's other windows, which are built after
    // it; the application connects them (AppWindows). A modal window has been closed again
    // when the signal returns.
    void aboutRequested(const QString& workDir, const QString& logDir);
    void openPortQuestionRequested();
    void settingsRequested();
    void commandListRequested();
    void portClosed();
    void macroEditorRequested();
    void sentLogRequested(bool showSendMode);
    void sentLineAdded(const QString& line);
    void sentLogLookChanged(const QPalette& palette, const QFont& font);
    void logPrefixAsked();
    void finishedLogOffered();
    // "Plot" in a log window's context menu, or --plot.
    void plotRequested();
    // "Script..." on its button or in a log window's context menu; the lit button's "Stop".
    void scriptRequested();
    void scriptStopRequested();
    // Shutdown, while the command list window is open: its store is saved first, and its
    // outcome goes into the report with the others.
    void commandListClosing(ShutdownReport& report);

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
    void showTitle();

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
    ScriptButton* m_scriptButton = nullptr;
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
    bool m_closed = false;
    bool m_cmdListOpen = false;
    bool m_readOnly = false;
    StartOverrides m_startOverrides;
    ShutdownPrompt m_shutdownPrompt{m_modal};
};
