#pragma once

#include "core/CmdHistory.h"
#include "core/MacroStore.h"
#include "core/MainSettings.h"
#include "core/TerminalState.h"
#include "ui/MainControls.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class ConnectionControl;
class ConsoleLine;
class FileSendControl;
class HelpPanel;
class IModalHost;
class LogFileControl;
class LogViews;
class Receiver;
class SentLogControl;
class SerialLink;
class TDataSendLog;
class TFormLogName;
class TInfo;
class TOpenLogFile;
class TOpenPortError;
class Transmitter;

// The main window and the owner of the run: it holds the shared state and the
// stores, wires the subsystems together and runs start-up and shutdown in their
// order. The work itself lives in the subsystems; this class does not format,
// parse or talk to the port.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The modal host must outlive the window.
    TForm1(const QString& workDir, IModalHost& modal);
    ~TForm1() override;

    // Start-up, run once right after construction (the other windows do not exist yet).
    void FormCreate();
    // Shutdown: stores are saved in their order.
    void FormClose();
    // The windows created after this one, which the main window opens.
    void attachWindows(TInfo* info, TOpenPortError* openPortError);
    void attachLogWindows(TDataSendLog* dataSendLog, TFormLogName* logName, TOpenLogFile* openLogFile);

    void SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode);
    void CheckSendDataAftConnect();
    void CustomFunctionsTimer();
    void BtInfoClick();
    void BTResetCntClick();

    bool GetPortIsOpen() const;
    bool GetSendBusy() const { return state.SendBusy; }

    MainControls ui;
    TerminalState state;
    CmdHistory history;
    MacroStore macroStore;
    MainSettings mainSettings;
    QTimer CustomFunctions;
    QTimer TimerPeriod;
    QTimer TimerSendFile;

    SerialLink& link() { return *m_link; }
    ConnectionControl& connection() { return *m_connection; }
    LogViews& logViews() { return *m_views; }
    Receiver& receiver() { return *m_receiver; }
    Transmitter& transmitter() { return *m_transmitter; }
    IModalHost& modal() { return m_modal; }
    LogFileControl& logFiles() { return *m_logFiles; }
    FileSendControl& fileSend() { return *m_fileSend; }
    SentLogControl& sentLog() { return *m_sentLog; }
    HelpPanel& helpPanel() { return *m_helpPanel; }
    QString workFile(const char* name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showOpenPortError();
    void loadMacroStore();
    void loadHistory();
    void readMainSettings();
    void fitToScreen();

    QString m_workDir;
    IModalHost& m_modal;
    std::unique_ptr<SerialLink> m_link;
    std::unique_ptr<ConnectionControl> m_connection;
    std::unique_ptr<LogViews> m_views;
    std::unique_ptr<Receiver> m_receiver;
    std::unique_ptr<Transmitter> m_transmitter;
    std::unique_ptr<ConsoleLine> m_console;
    std::unique_ptr<LogFileControl> m_logFiles;
    std::unique_ptr<FileSendControl> m_fileSend;
    std::unique_ptr<SentLogControl> m_sentLog;
    std::unique_ptr<HelpPanel> m_helpPanel;
    TInfo* m_info = nullptr;
    TOpenPortError* m_openPortError = nullptr;
    bool m_closed = false;
};
