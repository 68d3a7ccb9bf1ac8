#include "app/MainWindow.h"

#include "app/ModalHost.h"
#include "app/SettingsBinding.h"
#include "app/StartOptions.h"
#include "app/StartOverrides.h"
#include "cmdlist/CommandListWindow.h"
#include "core/AppInfo.h"
#include "core/CodePage.h"
#include "core/Pace.h"
#include "core/ShutdownReport.h"
#include "macros/MacroEditorMode.h"
#include "macros/MacroEditorWindow.h"
#include "macros/MacroPanel.h"
#include "portbar/ConnectionControl.h"
#include "portbar/LineControls.h"
#include "portbar/NetworkPortMemory.h"
#include "portbar/OpenPortWindow.h"
#include "receive/LogFileControl.h"
#include "receive/LogViews.h"
#include "receive/Receiver.h"
#include "serial/DeviceLink.h"
#include "serial/PortList.h"
#include "session/Session.h"
#include "transmit/CommandFileList.h"
#include "transmit/ConsoleLine.h"
#include "transmit/FileSendControl.h"
#include "transmit/HistoryPopup.h"
#include "transmit/SendModes.h"
#include "transmit/SentLogControl.h"
#include "transmit/TailLine.h"
#include "transmit/Transmitter.h"
#include "ui/AboutWindow.h"
#include "ui/Appearance.h"
#include "ui/CaptionFit.h"
#include "ui/HelpPanel.h"
#include "ui/MainLayout.h"
#include "ui/OpenMark.h"
#include "ui/StatsPanel.h"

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
constexpr int kDesignClientWidth = 946;
constexpr int kDesignClientHeight = 731;
} // namespace

MainWindow::MainWindow(const QString& workDir, IModalHost& modal)
    : extraSettings(workDir), m_workDir(workDir), m_modal(modal) {
    // Read and scanned while the window is built; the start-up takes them once the
    // controls exist.
    macroStore.readAhead(workFile(kCmdConfigFileName));
    auto ports = PortList::systemPortIdentitiesScannedAhead();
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

    m_session = std::make_unique<Session>(history);
    m_connection = std::make_unique<ConnectionControl>(ui, *m_session, m_modal);
    m_connection->setPortSource(std::move(ports));
    m_lines = std::make_unique<LineControls>(ui, *m_session);
    connect(m_connection.get(), &ConnectionControl::portOpened, m_lines.get(),
            &LineControls::portOpened);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_lines.get(),
            &LineControls::portClosed);
    m_views = std::make_unique<LogViews>(ui, *m_session, m_frames);
    m_receiver = std::make_unique<Receiver>(ui, *m_session, m_frames);
    m_transmitter = std::make_unique<Transmitter>(ui, *m_session, *m_views);
    m_console = std::make_unique<ConsoleLine>(ui, *m_transmitter);
    connect(m_transmitter.get(), &Transmitter::openPortRequired, this,
            &MainWindow::showOpenPortError);
    m_appearance = std::make_unique<Appearance>(ui, mainSettings, m_modal);
    m_layout = std::make_unique<MainLayout>(this, ui);
    connect(m_views.get(), &LogViews::arrangementChanged, m_layout.get(),
            &MainLayout::setLogArrangement);

    m_macroPanel =
        std::make_unique<MacroPanel>(ui, macroStore, m_modal, workFile(kCmdConfigFileName));
    connect(m_macroPanel.get(), &MacroPanel::sendRequested, m_transmitter.get(),
            &Transmitter::sendText);
    m_stats = std::make_unique<StatsPanel>(ui);
    m_macroEditorMode = std::make_unique<MacroEditorMode>(ui, *m_macroPanel, *m_stats);
    m_tailLine = std::make_unique<TailLine>(ui, *m_macroPanel, *m_stats);
    m_historyPopup = std::make_unique<HistoryPopup>(ui, history);
    m_commandFile =
        std::make_unique<CommandFileList>(ui, *m_transmitter, m_modal, mainSettings, this);
    m_sendModes = std::make_unique<SendModes>(ui, *m_commandFile, m_modal, TimerPeriod);
    // A hidden popup is filled when it opens; rebuilding it for every send would put
    // up to 500 items on the send path for nothing.
    connect(m_transmitter.get(), &Transmitter::historyChanged, this, [this] {
        if (m_commandFile->refreshesHistory() && ui.FastOldCmd->isVisible())
            m_historyPopup->ReadOldCmd();
    });
    connect(m_sendModes.get(), &SendModes::modeChanged, m_macroPanel.get(),
            &MacroPanel::followSendMode);
    connect(m_sendModes.get(), &SendModes::modeChanged, m_commandFile.get(),
            &CommandFileList::followSendMode);
    connect(m_commandFile.get(), &CommandFileList::loadedChanged, m_macroPanel.get(),
            &MacroPanel::followCommandFile);
    connect(m_commandFile.get(), &CommandFileList::loadedChanged, m_layout.get(),
            &MainLayout::setCommandFileShown);
    connect(m_receiver.get(), &Receiver::answerReceived, m_sendModes.get(),
            &SendModes::SendAfterAnswer);
    connect(m_connection.get(), &ConnectionControl::portOpened, m_sendModes.get(),
            &SendModes::portStateChanged);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_sendModes.get(),
            &SendModes::portStateChanged);

    m_logFiles = std::make_unique<LogFileControl>(ui, *m_session, mainSettings, m_modal,
                                                  m_workDir + QLatin1Char('/'));
    m_fileSend = std::make_unique<FileSendControl>(ui, mainSettings, m_modal, *m_session,
                                                   *m_transmitter, TimerSendFile);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_fileSend.get(),
            &FileSendControl::portClosed);
    connect(m_fileSend.get(), &FileSendControl::openPortRequired, this,
            &MainWindow::showOpenPortError);
    m_sentLog = std::make_unique<SentLogControl>(ui, mainSettings);
    connect(m_transmitter.get(), &Transmitter::lineSent, m_sentLog.get(),
            &SentLogControl::WriteLogSendData);
    m_helpPanel = std::make_unique<HelpPanel>(ui);
    connect(m_session.get(), &Session::charsetChanged, m_sentLog.get(),
            &SentLogControl::setCharset);
    connect(m_session.get(), &Session::charsetChanged, m_commandFile.get(),
            &CommandFileList::showLines);

    connect(m_connection.get(), &ConnectionControl::connectionMade, this, [this] {
        if (ui.SendAsReconn->isChecked())
            CheckSendDataAftConnect();
    });
    connect(ui.BtInfo, &QPushButton::clicked, this, &MainWindow::BtInfoClick);
    connect(ui.BTResetCnt, &QPushButton::clicked, this, &MainWindow::BTResetCntClick);
    // The desktop's usual quit key; through close() so the stores are saved as on any
    // other close. No key of the window uses Ctrl+Q.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("QuitShortcut"));
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    // Housekeeping runs with the next frame after something changed rather than on a
    // timer of its own, so an idle terminal does not wake up and a stream wakes the
    // window once a frame; the clock ticks on its own once a second.
    connect(&m_frames, &FrameClock::frame, this, [this] {
        if (m_housekeepingDue)
            CustomFunctionsTimer();
    });
    m_clockTimer.setSingleShot(true);
    m_clockTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_clockTimer, &QTimer::timeout, this, &MainWindow::showClock);
    connect(m_session.get(), &Session::countersChanged, this, &MainWindow::scheduleHousekeeping);
    TimerSendFile.setInterval(Pace::kFileSendTickMs);
}

MainWindow::~MainWindow() = default;

QString MainWindow::workFile(const char* name) const {
    return QDir(m_workDir).filePath(QString::fromLatin1(name));
}

DeviceLink& MainWindow::link() {
    return m_session->link();
}

bool MainWindow::GetPortIsOpen() const {
    return m_session->isOpen();
}

void MainWindow::attachWindows(AboutWindow* info, OpenPortWindow* openPortError) {
    m_info = info;
    m_openPortError = openPortError;
    // While a network port is being connected the button would give that up instead.
    connect(m_openPortError, &OpenPortWindow::openPortRequested, this, [this] {
        if (!m_connection->connecting())
            m_connection->BTConnectClick();
    });
}

void MainWindow::applyStartOptions(const StartOptions& options) {
    m_startOverrides.remember(options, mainSettings, m_macroPanel->GetCurrentList(),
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
    if (options.hex && !ui.RBHEX->isChecked())
        m_macroPanel->HexSelect();
    if (options.connect && !m_connection->isConnected())
        m_connection->BTConnectClick();
    if (options.logPrefix)
        m_logFiles->startWithPrefix(*options.logPrefix);
}

void MainWindow::attachMacroEditor(MacroEditorWindow* editor) {
    editor->attachHost(m_macroPanel.get());
    m_macroEditorMode->attachEditor(editor);
}

void MainWindow::attachCmdList(CommandListWindow* cmdList) {
    m_cmdList = cmdList;
    connect(ui.BtListCmd, &QPushButton::clicked, this, &MainWindow::BtListCmdClick);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_cmdList,
            &CommandListWindow::portClosed);
}

void MainWindow::BtListCmdClick() {
    setCmdListOpen(true);
    setOpenMark(ui.BtListCmd, true);
    if (m_cmdList)
        m_cmdList->showWindow();
}

void MainWindow::attachLogWindows(SentCommandsWindow* dataSendLog, LogNameWindow* logName,
                                  OpenLogFileWindow* openLogFile) {
    m_sentLog->attachWindow(dataSendLog);
    m_logFiles->attachWindows(logName, openLogFile);
}

void MainWindow::FormCreate() {
    setWindowTitle(AppInfo::windowTitle());
    m_startupDone = false;
    ui.FileNameMemo->clear();
    m_receiver->BTClrStatClick();
    ui.Str2->setText(QStringLiteral("↓"));
    m_session->resetByteCounters();
    for (LogView* w : {ui.MainWindow, ui.MainWindowAdd, ui.SecondWindow, ui.SecondWindowAdd})
        w->clear();
    m_appearance->applyStartColours();
    m_layout->recordDesign();
    ui.BTConnect->setFocus();
    m_receiver->setTimeRx(0);

    loadMacroStore();
    loadHistory();

    m_connection->ScanComPorts(ConnectionControl::EmptyList::Quiet);
    m_helpPanel->OutHelpHelp();

    readMainSettings();
    if (!extraSettings.problem().isEmpty())
        m_modal.showMessage(extraSettings.problem());
    m_session->setCharset(extraSettings.trafficCharset());

    m_macroPanel->FormCreateShowList();
    fitToScreen();
    scheduleHousekeeping();
    showClock();
    m_startupDone = true;
}

void MainWindow::loadMacroStore() {
    for (const QString& text : macroStore.load(workFile(kCmdConfigFileName)).messages())
        m_modal.showMessage(text);
}

void MainWindow::loadHistory() {
    for (const QString& text : history.load(workFile("OldCmdList")).messages())
        m_modal.showMessage(text);
    for (const QByteArray& entry : history.entries()) {
        const QString text = CodePage::decode(entry);
        ui.FastOldCmd->addItem(text);
        ui.OldCmdList->addItem(text);
    }
}

void MainWindow::readMainSettings() {
    const StoreLoad result = mainSettings.load(workFile(kCfgVexaFileName));
    for (const QString& text : result.messages())
        m_modal.showMessage(text);
    if (result.outcome == StoreLoad::Outcome::Read)
        applySettings(mainSettings, settingsTargets());
    NetworkPortMemory::restore(extraSettings, ui.ComPort);
}

SettingsTargets MainWindow::settingsTargets() {
    return {ui, *m_receiver, *m_views, *m_appearance, *m_connection, *m_macroPanel, *m_stats};
}

void MainWindow::setCmdListOpen(bool open) {
    m_cmdListOpen = open;
    m_transmitter->setCmdListOpen(open);
}

void MainWindow::fitToScreen() {
    const QScreen* s = screen();
    if (!s)
        return;
    const QSize avail = s->availableSize();
    if (avail.width() < width())
        resize(avail.width(), height());
    if (avail.height() < height())
        resize(width(), avail.height());
}

void MainWindow::CustomFunctionsTimer() {
    m_housekeepingDue = false;
    // The live log's bound is kept as packets are counted; the link check follows AutoConn, the
    // history list follows the console line's width and periodic sending follows "cyclic" by their
    // own signals.
    ui.StaticText3->setText(m_session->byteCounters());
}

void MainWindow::scheduleHousekeeping() {
    m_housekeepingDue = true;
    m_frames.request();
}

void MainWindow::showClock() {
    const QTime now = QTime::currentTime();
    // The long time format without its time zone, which the clock's place has no room for.
    static const QString format =
        QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
    ui.TextTime->setText(QLocale().toString(now, format));
    // The next change of the shown second.
    m_clockTimer.start(1000 - now.msec() + 1);
}

void MainWindow::SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode) {
    m_transmitter->SendPortData(command, tail, hexMode);
}

void MainWindow::CheckSendDataAftConnect() {
    m_sendModes->CheckSendDataAftConnect();
}

void MainWindow::showOpenPortError() {
    if (m_openPortError)
        m_modal.runDialog(m_openPortError);
}

void MainWindow::BtInfoClick() {
    setOpenMark(ui.BtInfo, true);
    if (m_info) {
        m_info->showDirectories(m_workDir, m_logFiles->logDirectory());
        m_modal.runDialog(m_info);
    }
    setOpenMark(ui.BtInfo, false);
}

bool MainWindow::GetSendBusy() const {
    return m_transmitter->isBusy();
}

void MainWindow::BTResetCntClick() {
    m_session->resetByteCounters();
    ui.StaticText3->setText(m_session->byteCounters());
}

bool MainWindow::FormClose() {
    if (m_closed)
        return true;
    m_closed = true;
    m_frames.stop();
    m_clockTimer.stop();
    // Every store is tried, whatever the one before it gave; the user hears of them together.
    ShutdownReport report;
    if (m_cmdListOpen && m_cmdList)
        report.add(workFile("AddCmd"), m_cmdList->SaveCfgAtClose());
    report.add(workFile("OldCmdList"), history.save(workFile("OldCmdList")));
    // What the device sent last is in the log file before it closes.
    m_session->logOpenPacket();
    m_logFiles->closeAtShutdown();
    gatherSettings(mainSettings, settingsTargets());
    m_startOverrides.restoreUnchanged(
        {ui.ComPort->currentText(), ui.BaudRate->currentText(), m_receiver->timeRx()}, mainSettings,
        macroStore);
    if (!m_startOverrides.portFromOption(ui.ComPort->currentText()))
        NetworkPortMemory::store(extraSettings, ui.ComPort->currentText());
    report.add(workFile(kCfgVexaFileName), mainSettings.save(workFile(kCfgVexaFileName)));
    report.add(workFile(kCmdConfigFileName), m_macroPanel->saveStore());
    if (m_shutdownPrompt.finish(report))
        return true;
    // The window stays open, so a later close tries the whole shutdown again.
    m_closed = false;
    scheduleHousekeeping();
    showClock();
    return false;
}

void MainWindow::closeUnattended() {
    m_shutdownPrompt.setUnattended();
    close();
}

void MainWindow::holdStoreWrites(const QString& reason) {
    history.holdWrites(reason);
    macroStore.holdWrites(reason);
    mainSettings.holdWrites(reason);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}
