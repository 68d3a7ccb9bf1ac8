/*
 * Builds the main window and its controllers, wires them to one another through callbacks and
 * signals, and runs the start-up and close sequences. The constructor creates the Session first
 * and then the presenters, each given the shared ui and state; later ones take earlier ones, so
 * the order of creation matters. The attach calls hand in the separate windows, FormCreate loads
 * the stores and settings, and applyStartOptions lays the command line over them; remember reads
 * the loaded settings, so it only restores them correctly after FormCreate. FormClose saves
 * history, settings and macros, and refuses the close when the settings file cannot be written.
 */
#include "app/TForm1.h"

#include "app/ModalHost.h"
#include "app/StartOptions.h"
#include "app/StartOverrides.h"
#include "cmdlist/TForm7.h"
#include "core/AppInfo.h"
#include "core/CodePage.h"
#include "link/ConnectionControl.h"
#include "link/NetworkPortMemory.h"
#include "link/TOpenPortError.h"
#include "macros/MacroEditorMode.h"
#include "macros/MacroPanel.h"
#include "macros/TFormEditHelpCmd.h"
#include "receive/LogFileControl.h"
#include "receive/LogViews.h"
#include "receive/Receiver.h"
#include "serial/DeviceLink.h"
#include "session/Session.h"
#include "transmit/CommandFileList.h"
#include "transmit/ConsoleLine.h"
#include "transmit/FileSendControl.h"
#include "transmit/HistoryPopup.h"
#include "transmit/SendModes.h"
#include "transmit/SentLogControl.h"
#include "transmit/TailLine.h"
#include "transmit/Transmitter.h"
#include "ui/Appearance.h"
#include "ui/CaptionFit.h"
#include "ui/HelpPanel.h"
#include "ui/MainLayout.h"
#include "ui/OpenMark.h"
#include "ui/SettingsBinding.h"
#include "ui/TInfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>

#include "ui/LogView.h"
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTime>

namespace {
// Once more characters than this have been received, the housekeeping pass clears the live log
// windows and restarts the count.
constexpr qint64 kMaxRxCharsShown = 1500000;
// The window starts at this client size, and fitToScreen can only shrink it.
constexpr int kDesignClientWidth = 946;
constexpr int kDesignClientHeight = 731;
} // namespace

TForm1::TForm1(const QString& workDir, IModalHost& modal)
    : extraSettings(workDir), m_workDir(workDir), m_modal(modal) {
    setObjectName(QStringLiteral("TForm1"));
    // The design places controls to the pixel; a compact font keeps captions inside them.
    QFont compact = font();
    compact.setPixelSize(11);
    setFont(compact);
    resize(kDesignClientWidth, kDesignClientHeight);
    buildMainControls(this, ui);
    CaptionFit::fitAll(this);
    // Captions that change during a run are fitted for the wider of their texts.
    CaptionFit::fit(ui.BTConnect, {QStringLiteral("Connect"), QStringLiteral("Disconnect")});
    CaptionFit::fit(ui.HSBt, {QStringLiteral("Show stat"), QStringLiteral("Show help")});
    CaptionFit::fit(ui.StartLog, {QStringLiteral("Start"), QStringLiteral("Stop")});
    CaptionFit::fit(ui.EditAllCmd, {QStringLiteral("Editor"), QStringLiteral("Exit editor")});
    CaptionFit::fit(ui.ButtonReadFile, {QStringLiteral("Command file"), QStringLiteral("Macros")});

    // Created first: most presenters below take the session by reference.
    m_session = std::make_unique<Session>(history);
    m_connection = std::make_unique<ConnectionControl>(ui, state, *m_session, m_modal);
    m_views = std::make_unique<LogViews>(ui, state, *m_session);
    m_receiver = std::make_unique<Receiver>(ui, state, *m_session);
    // Takes the views as well, so it must come after them.
    m_transmitter = std::make_unique<Transmitter>(ui, state, *m_session, *m_views);
    m_console = std::make_unique<ConsoleLine>(ui, state, *m_transmitter);
    // The transmitter reaches the form and its other parts only through callbacks like this one,
    // each capturing this.
    m_transmitter->showOpenPortError = [this] { showOpenPortError(); };
    m_appearance = std::make_unique<Appearance>(ui, state, mainSettings, m_modal);
    m_layout = std::make_unique<MainLayout>(this, ui, state);
    // Set after both exist, since the views are created before the layout they call.
    m_views->layoutLogWindows = [this] { m_layout->layoutLogWindows(); };

    m_macroPanel = std::make_unique<MacroPanel>(ui, state, macroStore, *m_transmitter, m_modal,
                                                workFile(kCmdConfigFileName));
    m_macroEditorMode = std::make_unique<MacroEditorMode>(ui, state, *m_macroPanel);
    m_tailLine = std::make_unique<TailLine>(ui, state, *m_macroPanel);
    m_historyPopup = std::make_unique<HistoryPopup>(ui, history);
    m_commandFile = std::make_unique<CommandFileList>(ui, state, *m_transmitter, m_modal,
                                                      macroStore, mainSettings, this);
    m_sendModes = std::make_unique<SendModes>(ui, state, *m_commandFile, m_modal, TimerPeriod);
    // A hidden popup is filled when it opens; rebuilding it for every send would put
    // up to 500 items on the send path for nothing.
    m_transmitter->ReadOldCmd = [this] {
        if (ui.FastOldCmd->isVisible())
            m_historyPopup->ReadOldCmd();
    };
    m_receiver->SendAfterAnswer = [this] { m_sendModes->SendAfterAnswer(); };
    connect(m_connection.get(), &ConnectionControl::portOpened, m_sendModes.get(),
            &SendModes::portStateChanged);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_sendModes.get(),
            &SendModes::portStateChanged);

    m_logFiles = std::make_unique<LogFileControl>(ui, state, *m_session, mainSettings, m_modal,
                                                  m_workDir + QLatin1Char('/'));
    m_fileSend = std::make_unique<FileSendControl>(ui, state, mainSettings, m_modal, *m_session,
                                                   *m_transmitter, TimerSendFile);
    // A file being sent is told when the port closes, alongside SendModes.
    connect(m_connection.get(), &ConnectionControl::portClosed, m_fileSend.get(),
            &FileSendControl::portClosed);
    m_sentLog = std::make_unique<SentLogControl>(ui, state, mainSettings);
    m_transmitter->WriteLogSendData = [this](const QByteArray& line, bool hex) {
        m_sentLog->WriteLogSendData(line, hex);
    };
    m_helpPanel = std::make_unique<HelpPanel>(ui);

    // After each connection the data for sending on connect goes out only while SendAsReconn is
    // checked.
    connect(m_connection.get(), &ConnectionControl::connectionMade, this, [this] {
        if (ui.SendAsReconn->isChecked())
            CheckSendDataAftConnect();
    });
    connect(ui.BtInfo, &QPushButton::clicked, this, &TForm1::BtInfoClick);
    connect(ui.BTResetCnt, &QPushButton::clicked, this, &TForm1::BTResetCntClick);
    // The desktop's usual quit key; through close() so the stores are saved as on any
    // other close. No key of the window uses Ctrl+Q.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("QuitShortcut"));
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    // Housekeeping runs 10 ms after something changed rather than every 10 ms, so an
    // idle terminal does not wake up; the clock ticks on its own once a second.
    CustomFunctions.setInterval(10);
    CustomFunctions.setSingleShot(true);
    connect(&CustomFunctions, &QTimer::timeout, this, &TForm1::CustomFunctionsTimer);
    m_clockTimer.setSingleShot(true);
    m_clockTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_clockTimer, &QTimer::timeout, this, &TForm1::showClock);
    // Every counter change asks for one housekeeping pass, and scheduleHousekeeping folds a burst
    // of them into one tick.
    connect(m_session.get(), &Session::countersChanged, this, &TForm1::scheduleHousekeeping);
    TimerSendFile.setInterval(1);
}

TForm1::~TForm1() = default;

QString TForm1::workFile(const char* name) const {
    // QDir adds the separator: work directory "cfg" and "OldCmdList" give "cfg/OldCmdList".
    return QDir(m_workDir).filePath(QString::fromLatin1(name));
}

DeviceLink& TForm1::link() {
    return m_session->link();
}

bool TForm1::GetPortIsOpen() const {
    return m_session->isOpen();
}

void TForm1::attachWindows(TInfo* info, TOpenPortError* openPortError) {
    m_info = info;
    m_openPortError = openPortError;
    // While a network port is being connected the button would give that up instead.
    connect(m_openPortError, &TOpenPortError::openPortRequested, this, [this] {
        if (!m_connection->connecting())
            ui.BTConnect->click();
    });
}

void TForm1::applyStartOptions(const StartOptions& options) {
    // Called before any option touches the controls, so the stored settings and the list's HEX
    // flag are taken before HexSelect below can switch it.
    m_startOverrides.remember(options, mainSettings, state.CurrentList,
                              m_macroPanel->currentList().isHex());
    // Only a user's click makes the data mode his own; the option's switch is not one.
    connect(ui.RBASCII, &QRadioButton::clicked, this,
            [this] { m_startOverrides.dataModeChosenByUser(); });
    connect(ui.RBHEX, &QRadioButton::clicked, this,
            [this] { m_startOverrides.dataModeChosenByUser(); });
    if (options.port)
        ui.ComPort->setEditText(*options.port);
    if (options.baud)
        ui.BaudRate->setEditText(*options.baud);
    if (options.timeRx)
        m_receiver->setTimeRx(*options.timeRx);
    // Switches only when HEX is not already chosen, which is the same case remember recorded
    // through listWasHex.
    if (options.hex && !ui.RBHEX->isChecked())
        m_macroPanel->HexSelect();
    // Connects only when not yet connected, by calling the click handler directly.
    if (options.connect && state.Connected == 0)
        m_connection->BTConnectClick();
    if (options.logPrefix)
        m_logFiles->startWithPrefix(*options.logPrefix);
}

void TForm1::attachMacroEditor(TFormEditHelpCmd* editor) {
    editor->attachHost(m_macroPanel.get());
    m_macroEditorMode->attachEditor(editor);
}

void TForm1::attachCmdList(TForm7* cmdList) {
    m_cmdList = cmdList;
    connect(ui.BtListCmd, &QPushButton::clicked, this, &TForm1::BtListCmdClick);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_cmdList, &TForm7::portClosed);
}

void TForm1::BtListCmdClick() {
    // FormClose saves the list window's configuration only while this flag is set.
    state.CmdListOpen = true;
    setOpenMark(ui.BtListCmd, true);
    if (m_cmdList)
        m_cmdList->showWindow();
}

void TForm1::attachLogWindows(TDataSendLog* dataSendLog, TFormLogName* logName,
                              TOpenLogFile* openLogFile) {
    m_sentLog->attachWindow(dataSendLog);
    m_logFiles->attachWindows(logName, openLogFile);
}

void TForm1::FormCreate() {
    setWindowTitle(AppInfo::windowTitle());
    // Stays false until the last line of FormCreate.
    state.StartupDone = false;
    ui.FileNameMemo->clear();
    state.SentLogOpen = false;
    state.CmdListOpen = false;
    m_receiver->BTClrStatClick();
    ui.Str2->setText(QStringLiteral("↓"));
    m_session->resetByteCounters();
    // Taken from the built log view before stored settings may replace it.
    state.LogFontSize = ui.MainWindow->font().pointSize();
    for (LogView* w : {ui.MainWindow, ui.MainWindowAdd, ui.SecondWindow, ui.SecondWindowAdd})
        w->clear();
    state.FileSending = false;
    m_appearance->applyStartColours();
    m_layout->recordDesign();
    state.SendBusy = false;
    state.AddWindows = false;
    ui.BTConnect->setFocus();
    state.HistoryRefresh = false;
    state.CmdFileMode = false;
    // The time-out starts at 0; stored settings or --timerx may set it later.
    m_receiver->setTimeRx(0);

    // The stores load before the port scan and the settings; their messages go to the modal host
    // as they come.
    loadMacroStore();
    loadHistory();

    // ScanQuiet is set for the start-up scan only and cleared right after it.
    state.ScanQuiet = true;
    m_connection->ScanComPorts();
    state.ScanQuiet = false;
    m_helpPanel->OutHelpHelp();

    // List 1 is what stays when no settings file is read; readMainSettings may replace it.
    state.CurrentList = 1;
    readMainSettings();

    // Shows the list only after the settings have chosen it.
    m_macroPanel->FormCreateShowList();
    fitToScreen();
    scheduleHousekeeping();
    showClock();
    state.StartupDone = true;
}

void TForm1::loadMacroStore() {
    for (const QString& text : macroStore.load(workFile(kCmdConfigFileName)).messages())
        m_modal.showMessage(text);
}

void TForm1::loadHistory() {
    for (const QString& text : history.load(workFile("OldCmdList")).messages())
        m_modal.showMessage(text);
    for (const QByteArray& entry : history.entries()) {
        const QString text = CodePage::decode(entry);
        ui.FastOldCmd->addItem(text);
        ui.OldCmdList->addItem(text);
    }
}

void TForm1::readMainSettings() {
    const StoreLoad result = mainSettings.load(workFile(kCfgVexaFileName));
    for (const QString& text : result.messages())
        m_modal.showMessage(text);
    // Settings reach the controls only when a file was actually read; otherwise the controls keep
    // their built values. The network port memory is restored either way.
    if (result.outcome == StoreLoad::Outcome::Read)
        applySettings(mainSettings, {ui, state, *m_receiver, *m_views, *m_appearance});
    NetworkPortMemory::restore(extraSettings, ui.ComPort);
}

void TForm1::fitToScreen() {
    const QScreen* s = screen();
    if (!s)
        return;
    const QSize avail = s->availableSize();
    // Each dimension is only ever shrunk: an available area of 1280×700 turns 946×731 into
    // 946×700.
    if (avail.width() < width())
        resize(avail.width(), height());
    if (avail.height() < height())
        resize(width(), avail.height());
}

void TForm1::CustomFunctionsTimer() {
    // Past kMaxRxCharsShown, for example at 1500001, the live windows are cleared and counting
    // starts again at 0.
    if (state.RxChars > kMaxRxCharsShown) {
        m_views->clearLiveWindows();
        state.RxChars = 0;
    }
    // The link check follows AutoConn, the history list follows the console line's
    // width and periodic sending follows "cyclic" by their own signals.
    ui.StaticText3->setText(m_session->byteCounters());
}

void TForm1::scheduleHousekeeping() {
    // A pending tick is left alone, so a stream of changes gives one pass 10 ms after the first of
    // them instead of pushing it back each time.
    if (!CustomFunctions.isActive())
        CustomFunctions.start();
}

void TForm1::showClock() {
    const QTime now = QTime::currentTime();
    // The long time format without its time zone, which the clock's place has no room for.
    static const QString format =
        QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
    ui.TextTime->setText(QLocale().toString(now, format));
    // The next change of the shown second.
    m_clockTimer.start(1000 - now.msec() + 1);
}

void TForm1::SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode) {
    m_transmitter->SendPortData(command, tail, hexMode);
}

void TForm1::CheckSendDataAftConnect() {
    m_sendModes->CheckSendDataAftConnect();
}

void TForm1::showOpenPortError() {
    // Nothing is shown until attachWindows has supplied the window.
    if (m_openPortError)
        m_modal.runDialog(m_openPortError);
}

void TForm1::BtInfoClick() {
    // The button shows the open mark only for as long as the modal runs.
    setOpenMark(ui.BtInfo, true);
    if (m_info) {
        m_info->showDirectories(m_workDir, m_logFiles->logDirectory());
        m_modal.runDialog(m_info);
    }
    setOpenMark(ui.BtInfo, false);
}

void TForm1::BTResetCntClick() {
    // The counter text is refreshed at once rather than on the next housekeeping pass.
    m_session->resetByteCounters();
    ui.StaticText3->setText(m_session->byteCounters());
}

bool TForm1::FormClose() {
    // After a close that succeeded, another call returns true at once, so the shutdown runs only
    // one time.
    if (m_closed)
        return true;
    m_closed = true;
    // The timers stop first, so no housekeeping or clock tick runs while the stores are written.
    CustomFunctions.stop();
    m_clockTimer.stop();
    if (state.CmdListOpen && m_cmdList)
        m_cmdList->SaveCfg();
    // A failed history save is reported but does not stop the close.
    const QString historyError = history.save(workFile("OldCmdList")).error;
    if (!historyError.isEmpty())
        m_modal.showMessage(historyError);
    m_logFiles->closeAtShutdown();
    // The settings are gathered from the controls, then the values still equal to a command-line
    // option are put back to their stored values, and only then saved.
    gatherSettings(mainSettings, ui, state, *m_appearance);
    m_startOverrides.restoreUnchanged(
        {ui.ComPort->currentText(), ui.BaudRate->currentText(), state.TimeRx}, mainSettings,
        macroStore);
    // A port shown only because of --port is not stored in the network port memory.
    if (!m_startOverrides.portFromOption(ui.ComPort->currentText()))
        NetworkPortMemory::store(extraSettings, ui.ComPort->currentText());
    const QString settingsError = mainSettings.save(workFile(kCfgVexaFileName)).error;
    if (!settingsError.isEmpty()) {
        m_modal.showMessage(settingsError);
        // The window stays open, so a later close tries the whole shutdown again; the
        // macros are saved all the same, so a settings file that could not be written
        // does not cost them as well.
        m_macroPanel->SaveCmdConfig();
        // The flag is reset and the timers restarted, so the window goes on working and the next
        // close runs the whole sequence again, history save included.
        m_closed = false;
        scheduleHousekeeping();
        showClock();
        return false;
    }
    // On success the macros are saved after the settings.
    m_macroPanel->SaveCmdConfig();
    return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when FormClose refused.
    if (FormClose())
        event->accept();
    else
        event->ignore();
}
