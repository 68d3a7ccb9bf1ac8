/*
 * Builds the program's main window and ties its parts together. Construction runs in three fixed
 * steps: panel widgets are placed at design pixel rectangles inside three framed bars, then
 * presenter objects are created over those panels and one shared Session, then the signals between
 * them are wired. FormCreate, called once the window exists, loads the stores and brings the
 * controls to their saved state. FormClose saves everything and reports every failed save
 * together. Requests for other windows leave as signals, and the slots here pass the answers back
 * to the presenters.
 */
#include "app/MainWindow.h"

#include "app/Appearance.h"
#include "app/DesignOrder.h"
#include "app/HelpPanel.h"
#include "app/MainLayout.h"
#include "app/RunStores.h"
#include "app/StartOptions.h"
#include "app/StateMirror.h"
#include "app/StatsPanel.h"
#include "app/WidgetModalHost.h"
#include "app/WindowButtons.h"
#include "core/AppInfo.h"
#include "core/CodePage.h"
#include "core/MainState.h"
#include "core/NetworkPortMemory.h"
#include "core/ShutdownReport.h"
#include "macros/MacroEditorMode.h"
#include "macros/MacroGrid.h"
#include "macros/MacroPanel.h"
#include "portbar/ConnectionControl.h"
#include "portbar/LineControls.h"
#include "portbar/ModemLamps.h"
#include "portbar/PortBar.h"
#include "receive/LogArea.h"
#include "receive/LogBar.h"
#include "receive/LogFileControl.h"
#include "receive/LogFileLine.h"
#include "receive/LogViews.h"
#include "receive/Receiver.h"
#include "receive/StatisticsBox.h"
#include "receive/ViewOptionsBar.h"
#include "scriptwindow/ScriptButton.h"
#include "serial/PortList.h"
#include "session/Session.h"
#include "transmit/ByteCounters.h"
#include "transmit/CommandFileList.h"
#include "transmit/CommandFilePanel.h"
#include "transmit/ConsoleLine.h"
#include "transmit/ConsolePanel.h"
#include "transmit/FileSendControl.h"
#include "transmit/FileSendPanel.h"
#include "transmit/HistoryPopup.h"
#include "transmit/SendModeBar.h"
#include "transmit/SendModes.h"
#include "transmit/SentLogControl.h"
#include "transmit/TailLine.h"
#include "transmit/Transmitter.h"
#include "ui/CaptionFit.h"
#include "ui/HelpLines.h"
#include "ui/WidgetFactory.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QScreen>
#include <QShortcut>

namespace {
// The window's starting client size. The constructor resizes to it, and fitToScreen later shrinks
// it only when the screen is smaller.
constexpr int kDesignClientWidth = 946;
constexpr int kDesignClientHeight = 731;
// The left edge of the bottom panel's console line, lists and grid.
constexpr int kGridLeft = 8;

// Makes a styled-panel frame under the given object name. MainLayout and HelpPanel take these
// frames by pointer, and restoreDesignOrder works inside them.
QFrame* frame(QWidget* window, const char* name, const QRect& rect) {
    auto* f = place<QFrame>(window, name, rect);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}
} // namespace

// The order matters. The command store and the port scan start first, so their work overlaps the
// building. The ports can only be handed over after buildPresenters has created m_connection.
// connectPanels runs last because it connects presenters that must already exist.
MainWindow::MainWindow(const QString& workDir, RunStores& stores, IModalHost& modal)
    : m_workDir(workDir), m_stores(stores), m_modal(modal) {
    // Read and scanned while the window is built; the start-up takes them once the
    // controls exist.
    m_stores.macroStore.readAhead(workFile(kCmdConfigFileName));
    auto ports = PortList::systemPortIdentitiesScannedAhead();
    setObjectName(QStringLiteral("TForm1"));
    // The design places controls to the pixel; a compact font keeps captions inside them.
    QFont compact = font();
    // Set before any panel is built, so every child inherits the 11-pixel font and CaptionFit
    // measures captions in it.
    compact.setPixelSize(11);
    setFont(compact);
    // No layout happens on this resize: MainLayout is created only later, and it does nothing
    // until recordDesign runs in FormCreate.
    resize(kDesignClientWidth, kDesignClientHeight);
    buildPanels();
    buildPresenters();
    m_connection->setPortSource(std::move(ports));
    connectPanels();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPanels() {
    // The frames stack down the window. The port bar covers y 2 to 26, the log area 28 to 402, the
    // mode bar 404 to 430 and the bottom panel 432 to 728, which fits inside the design height of
    // 731.
    m_portFrame = frame(this, "Panel1", QRect(4, 2, 937, 25));
    m_portBar = new PortBar(m_portFrame);
    m_logBar = new LogBar(m_portFrame);
    m_buttons = new WindowButtons(m_portFrame);
    m_logArea = new LogArea(this);

    m_modeFrame = frame(this, "LogPanel", QRect(4, 404, 937, 27));
    m_bottomFrame = frame(this, "MainPanel", QRect(4, 432, 937, 297));
    m_viewOptions = new ViewOptionsBar(m_modeFrame);
    m_sendModeBar = new SendModeBar(m_modeFrame);
    // The statistics panel has controls in both lower frames. Its area() hosts the statistics box,
    // the lamps and part of the file-send panel built below.
    m_stats = new StatsPanel(m_modeFrame, m_bottomFrame);

    m_consolePanel = new ConsolePanel(m_bottomFrame, kGridLeft);
    m_grid = new MacroGrid(m_bottomFrame, kGridLeft);
    m_commandFilePanel = new CommandFilePanel(m_bottomFrame, kGridLeft);
    m_logFileLine = new LogFileLine(m_bottomFrame, kGridLeft, 266);
    m_helpLines = new HelpLines(m_bottomFrame, 668, 56);
    m_statisticsBox = new StatisticsBox(m_stats->area());
    m_lamps = new ModemLamps(m_stats->area(), 6, 46);
    m_fileSendPanel = new FileSendPanel(m_bottomFrame, m_stats->area());
    m_scriptButton = new ScriptButton(m_bottomFrame);

    // Runs after every panel exists, since it reorders the window's children as they now are.
    // Captions are fitted last, once the font and the stacking are final.
    restoreDesignOrder(this);
    CaptionFit::fitAll(this);
}

void MainWindow::buildPresenters() {
    // Each presenter receives references to objects made before it: the session first, the
    // transmitter before the console line, the macro panel before its editor mode and the tail
    // line, the command file before the send modes. Reordering these lines would pass a reference
    // through an empty pointer.
    m_session = std::make_unique<Session>(m_stores.history, this);
    m_connection = std::make_unique<ConnectionControl>(*m_portBar, *m_session, m_modal, this);
    m_lines = std::make_unique<LineControls>(*m_portBar, *m_lamps, *m_session,
                                             m_stores.extraSettings, this);
    m_views = std::make_unique<LogViews>(*m_logBar, *m_logArea, *m_session, m_frames, this);
    m_receiver = std::make_unique<Receiver>(*m_logBar, *m_viewOptions, *m_statisticsBox, *m_session,
                                            m_frames, this);
    m_transmitter = std::make_unique<Transmitter>(*m_session, *m_views, this);
    m_console = std::make_unique<ConsoleLine>(*m_consolePanel, *m_transmitter, this);
    m_byteCounters = std::make_unique<ByteCounters>(*m_consolePanel, *m_session, m_frames, this);
    m_appearance = std::make_unique<Appearance>(m_logArea->liveFont(), m_stores.mainSettings,
                                                m_modal, this, this);
    // Installs its filter on the window; resizes before FormCreate's recordDesign are ignored.
    m_layout = std::make_unique<MainLayout>(
        this, MainLayout::Frames{m_portFrame, m_modeFrame, m_bottomFrame}, *m_logArea, this);
    m_macroPanel = std::make_unique<MacroPanel>(*m_grid, *m_helpLines, m_stores.macroStore, m_modal,
                                                workFile(kCmdConfigFileName), this);
    m_macroEditorMode = std::make_unique<MacroEditorMode>(*m_grid, *m_macroPanel, this);
    m_tailLine = std::make_unique<TailLine>(*m_consolePanel, *m_fileSendPanel, *m_macroPanel, this);
    m_historyPopup = std::make_unique<HistoryPopup>(*m_consolePanel, m_stores.history, this);
    m_commandFile = std::make_unique<CommandFileList>(*m_commandFilePanel, *m_consolePanel,
                                                      *m_sendModeBar, *m_grid, *m_transmitter,
                                                      m_modal, m_stores.mainSettings, this);
    m_sendModes = std::make_unique<SendModes>(*m_sendModeBar, *m_commandFilePanel, *m_commandFile,
                                              m_modal, this);
    m_logFiles = std::make_unique<LogFileControl>(*m_logBar, *m_logFileLine, *m_session,
                                                  m_stores.mainSettings, m_modal,
                                                  m_workDir + QLatin1Char('/'), this);
    m_fileSend = std::make_unique<FileSendControl>(*m_fileSendPanel, m_stores.mainSettings, m_modal,
                                                   *m_session, *m_transmitter, this);
    m_sentLog = std::make_unique<SentLogControl>(m_stores.mainSettings, this);
    m_mirror = std::make_unique<StateMirror>(
        StateMirror::Panels{*m_portBar, *m_logBar, *m_viewOptions, *m_sendModeBar, *m_consolePanel,
                            *m_grid, *m_stats},
        StateMirror::Presenters{*m_receiver, *m_views, *m_appearance, *m_macroPanel}, this);
    // Created last. Moving over the backgrounds of the three frames blanks the help, while moving
    // over their children does not.
    m_helpPanel = std::make_unique<HelpPanel>(
        *m_helpLines, QList<QWidget*>{m_portFrame, m_bottomFrame, m_modeFrame}, this);
}

void MainWindow::connectPanels() {
    // The port.
    connect(m_connection.get(), &ConnectionControl::portOpened, m_lines.get(),
            &LineControls::portOpened);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_lines.get(),
            &LineControls::portClosed);
    connect(m_connection.get(), &ConnectionControl::portOpened, m_sendModes.get(),
            &SendModes::portStateChanged);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_sendModes.get(),
            &SendModes::portStateChanged);
    connect(m_connection.get(), &ConnectionControl::portClosed, m_fileSend.get(),
            &FileSendControl::portClosed);
    connect(m_lines.get(), &LineControls::frameChosen, m_connection.get(),
            &ConnectionControl::setFrame);
    connect(m_connection.get(), &ConnectionControl::lineSettingsLocked, m_lines.get(),
            &LineControls::lockFrame);
    connect(m_connection.get(), &ConnectionControl::frameFormatChanged, this,
            &MainWindow::showTitle);
    // Pushed once here, so the connection already holds the line controls' parity and flow before
    // any frameChosen arrives.
    m_connection->setFrame(m_lines->parity(), m_lines->flow());
    connect(m_receiver.get(), &Receiver::statisticsCleared, m_lines.get(),
            &LineControls::resetLineErrors);
    // Sends after connecting only while the send-on-connect option is ticked at the moment the
    // connection is made.
    connect(m_connection.get(), &ConnectionControl::connectionMade, this, [this] {
        if (m_sendModeBar->sendOnConnect())
            m_sendModes->CheckSendDataAftConnect();
    });

    // The console line and what fills it.
    connect(m_consolePanel, &ConsolePanel::commandChanged, m_transmitter.get(),
            &Transmitter::setChecksumText);
    connect(m_consolePanel, &ConsolePanel::tailChanged, m_macroPanel.get(),
            &MacroPanel::followTail);
    // Initial sync: the connections above fire only on later changes, so without these two calls
    // the checksum text and the macro panel's tail would be empty until the first edit.
    m_transmitter->setChecksumText(m_consolePanel->command());
    m_macroPanel->followTail(m_consolePanel->tail());
    connect(m_macroPanel.get(), &MacroPanel::sendRequested, m_console.get(),
            &ConsoleLine::sendChosen);
    connect(m_macroPanel.get(), &MacroPanel::commandChosen, m_consolePanel,
            &ConsolePanel::showCommand);
    connect(m_macroPanel.get(), &MacroPanel::tailShown, m_consolePanel, &ConsolePanel::setTail);
    // A list shows in its own data mode; only a user's click stores a mode with the list.
    connect(m_macroPanel.get(), &MacroPanel::dataModeChanged, m_viewOptions,
            &ViewOptionsBar::setHexMode);
    connect(m_viewOptions, &ViewOptionsBar::hexModeClicked, m_macroPanel.get(),
            &MacroPanel::chooseDataMode);
    // A hidden popup is filled when it opens; rebuilding it for every send would put
    // up to 500 items on the send path for nothing.
    connect(m_transmitter.get(), &Transmitter::historyChanged, this, [this] {
        if (m_commandFile->refreshesHistory())
            m_historyPopup->refreshIfOpen();
    });
    connect(m_transmitter.get(), &Transmitter::openPortRequired, this,
            &MainWindow::showOpenPortError);
    connect(m_fileSend.get(), &FileSendControl::openPortRequired, this,
            &MainWindow::showOpenPortError);
    connect(m_transmitter.get(), &Transmitter::lineSent, m_sentLog.get(),
            &SentLogControl::WriteLogSendData);
    // Also wired to the line controls, the send modes and the file send above. All of them react
    // to the same portClosed.
    connect(m_connection.get(), &ConnectionControl::portClosed, this, &MainWindow::portClosed);

    // Send modes and the command file.
    connect(m_sendModes.get(), &SendModes::modeChanged, m_macroPanel.get(),
            &MacroPanel::followSendMode);
    connect(m_sendModes.get(), &SendModes::modeChanged, m_commandFile.get(),
            &CommandFileList::followSendMode);
    connect(m_commandFile.get(), &CommandFileList::loadedChanged, m_macroPanel.get(),
            &MacroPanel::followCommandFile);
    connect(m_receiver.get(), &Receiver::answerReceived, m_sendModes.get(),
            &SendModes::SendAfterAnswer);
    connect(m_session.get(), &Session::charsetChanged, m_sentLog.get(),
            &SentLogControl::setCharset);
    connect(m_session.get(), &Session::charsetChanged, m_commandFile.get(),
            &CommandFileList::showLines);

    // What covers what in the bottom panel.
    connect(m_macroEditorMode.get(), &MacroEditorMode::editingChanged, this, [this](bool on) {
        // While macros are edited, the command-file button and the log-file status are hidden, and
        // they come back when editing ends.
        m_commandFilePanel->setFileButtonShown(!on);
        m_logFileLine->setStatusShown(!on);
    });
    connect(m_macroEditorMode.get(), &MacroEditorMode::statisticsCovered, m_stats,
            &StatsPanel::setCovered);
    connect(m_macroEditorMode.get(), &MacroEditorMode::editorRequested, this,
            &MainWindow::macroEditorRequested);
    connect(m_tailLine.get(), &TailLine::statisticsCovered, m_stats, &StatsPanel::setCovered);

    // The window's buttons.
    connect(m_buttons, &WindowButtons::infoClicked, this, &MainWindow::BtInfoClick);
    connect(m_buttons, &WindowButtons::settingsClicked, this, &MainWindow::settingsRequested);
    connect(m_buttons, &WindowButtons::commandListClicked, this, &MainWindow::BtListCmdClick);
    connect(m_buttons, &WindowButtons::sentLogClicked, m_sentLog.get(),
            &SentLogControl::openWindow);
    connect(m_sentLog.get(), &SentLogControl::openChanged, m_buttons,
            [this](bool open) { m_buttons->setOpen(WindowButtons::Window::SentLog, open); });
    connect(m_sentLog.get(), &SentLogControl::windowRequested, this, &MainWindow::sentLogRequested);
    connect(m_sentLog.get(), &SentLogControl::lineAdded, this, &MainWindow::sentLineAdded);
    connect(m_sentLog.get(), &SentLogControl::lookChanged, this, &MainWindow::sentLogLookChanged);
    connect(m_logFiles.get(), &LogFileControl::prefixAsked, this, &MainWindow::logPrefixAsked);
    // The plot is offered where the numbers are seen: in the log windows' context menu.
    auto* plot = new QAction(QStringLiteral("Plot"), this);
    plot->setObjectName(QStringLiteral("PlotAction"));
    connect(plot, &QAction::triggered, this, &MainWindow::plotRequested);
    m_logArea->addViewAction(plot);
    auto* script = new QAction(QStringLiteral("Script..."), this);
    script->setObjectName(QStringLiteral("ScriptAction"));
    connect(script, &QAction::triggered, this, &MainWindow::scriptRequested);
    m_logArea->addViewAction(script);
    connect(m_scriptButton, &ScriptButton::openRequested, this, &MainWindow::scriptRequested);
    connect(m_scriptButton, &ScriptButton::stopRequested, this, &MainWindow::scriptStopRequested);
    connect(m_logFiles.get(), &LogFileControl::finishedLogOffered, this,
            &MainWindow::finishedLogOffered);
    connect(m_buttons, &WindowButtons::fontClicked, m_appearance.get(), &Appearance::BTFontClick);
    connect(m_buttons, &WindowButtons::coloursClicked, m_appearance.get(),
            &Appearance::BTPalitraClick);
    connect(m_appearance.get(), &Appearance::fontDialogOpen, m_buttons,
            [this](bool open) { m_buttons->setOpen(WindowButtons::Window::Font, open); });

    // The look.
    connect(m_appearance.get(), &Appearance::startBackgroundChanged, this,
            [this](const QColor& colour) {
                m_logArea->setStartBackground(colour);
                m_consolePanel->setStartBackground(colour);
                m_grid->setStartBackground(colour);
                m_logBar->setStartBackground(colour);
                m_fileSendPanel->setStartBackground(colour);
            });
    connect(m_appearance.get(), &Appearance::schemeBackgroundChanged, this,
            [this](const QColor& colour) {
                m_logArea->setSchemeBackground(colour);
                m_consolePanel->setSchemeBackground(colour);
                m_commandFilePanel->setSchemeBackground(colour);
            });
    connect(m_appearance.get(), &Appearance::schemeTextChanged, this, [this](const QColor& colour) {
        m_logArea->setSchemeText(colour);
        m_consolePanel->setSchemeText(colour);
        m_commandFilePanel->setSchemeText(colour);
    });
    connect(m_appearance.get(), &Appearance::inputTextChanged, m_consolePanel,
            &ConsolePanel::setSchemeText);
    connect(m_appearance.get(), &Appearance::logFontSizeChanged, m_logArea, &LogArea::setFontSize);
    connect(m_appearance.get(), &Appearance::logFontChanged, m_logArea, &LogArea::setLogFont);
    // Run once now and again on every liveLookChanged, so the sent-data log starts in the main
    // log's palette and font and keeps following them.
    const auto takeLiveLook = [this] {
        m_sentLog->setMainLogLook(m_logArea->livePalette(), m_logArea->liveFont());
    };
    connect(m_logArea, &LogArea::liveLookChanged, this, takeLiveLook);
    takeLiveLook();

    // The layout.
    connect(m_views.get(), &LogViews::arrangementChanged, m_layout.get(),
            &MainLayout::setLogArrangement);
    // One width change is passed to every panel that stretches with a bar. A panel left out of
    // this list would keep its design width as the window grows.
    connect(m_layout.get(), &MainLayout::widthChanged, this, [this](int dw) {
        m_logBar->followWidth(dw);
        m_buttons->followWidth(dw);
        m_stats->followWidth(dw);
        m_consolePanel->followWidth(dw);
        m_grid->followWidth(dw);
        m_commandFilePanel->followWidth(dw);
        m_logFileLine->followWidth(dw);
        m_helpLines->followWidth(dw);
        m_fileSendPanel->followWidth(dw);
        m_scriptButton->followWidth(dw);
    });

    // The desktop's usual quit key; through close() so the stores are saved as on any
    // other close. No key of the window uses Ctrl+Q.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("QuitShortcut"));
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

// Joins the name to the working directory; with the working directory empty, QDir resolves the
// path against the current directory.
QString MainWindow::workFile(const char* name) const {
    return QDir(m_workDir).filePath(QString::fromLatin1(name));
}

bool MainWindow::portIsOpen() const {
    return m_session->isOpen();
}

void MainWindow::showScriptRunning(const QString& name) {
    m_scriptButton->showRunning(name);
}

QString MainWindow::tailText() const {
    return m_consolePanel->tail();
}

MacroEditorHost& MainWindow::macroEditorHost() {
    return *m_macroPanel;
}

// The question is answered only by connecting. If a connection is already in progress, the click
// is dropped.
void MainWindow::openPortFromQuestion() {
    // While a network port is being connected the button would give that up instead.
    if (!m_connection->connecting())
        m_connection->BTConnectClick();
}

void MainWindow::settingsOpenChanged(bool open) {
    m_buttons->setOpen(WindowButtons::Window::Settings, open);
}

void MainWindow::sentLogClosed() {
    m_sentLog->FormClose();
}

void MainWindow::sentLogModeClicked(bool showSendMode) {
    m_sentLog->ChModeClick(showSendMode);
}

void MainWindow::startLogWithPrefix(const QString& prefix) {
    m_logFiles->startWithPrefix(prefix);
}

void MainWindow::setDeviceColours(bool on) {
    m_views->setDeviceColours(on);
    m_session->setDeviceColours(on);
}

void MainWindow::openFinishedLog() {
    m_logFiles->openFinishedLog();
}

// The pre-option values are remembered before any option is applied, so that on close the stores
// can get back what the user had. The port, baud and timeRx options are written straight into the
// controls, the hex option only switches when the view is not already in hex, and connecting
// happens only when not yet connected.
void MainWindow::applyStartOptions(const StartOptions& options) {
    m_startOverrides.remember(options, m_stores.mainSettings, m_macroPanel->GetCurrentList(),
                              m_macroPanel->currentList().isHex());
    // Only a user's click makes the data mode his own; the option's switch is not one.
    connect(m_viewOptions, &ViewOptionsBar::hexModeClicked, this,
            [this] { m_startOverrides.dataModeChosenByUser(); });
    if (options.port)
        m_portBar->setPortText(*options.port);
    if (options.baud)
        m_portBar->setBaudText(*options.baud);
    if (options.timeRx)
        m_receiver->setTimeRx(*options.timeRx);
    if (options.hex && !m_viewOptions->hexMode())
        m_macroPanel->HexSelect();
    if (options.connect && !m_connection->isConnected())
        m_connection->BTConnectClick();
    if (options.logPrefix)
        m_logFiles->startWithPrefix(*options.logPrefix);
    if (options.plot)
        emit plotRequested();
}

// The flag is set before the request leaves, so sends made while the list opens already see it
// open.
void MainWindow::BtListCmdClick() {
    setCmdListOpen(true);
    emit commandListRequested();
}

// The design is recorded after the colours and before anything that can resize the window, so
// fitToScreen's shrink at the end goes through MainLayout. Stores are loaded before the port scan,
// and the main settings after it, so a restored network address written to the port bar comes
// after the scan.
void MainWindow::FormCreate() {
    showTitle();
    m_receiver->BTClrStatClick();
    m_byteCounters->reset();
    m_views->clearAll();
    m_appearance->applyStartColours();
    m_layout->recordDesign();
    m_portBar->focusConnect();
    m_receiver->setTimeRx(0);

    loadMacroStore();
    loadHistory();

    m_connection->ScanComPorts(ConnectionControl::EmptyList::Quiet);
    m_helpPanel->OutHelpHelp();

    readMainSettings();
    // A problem found when the extra settings were read is shown once here, then their charset and
    // device-colour values are applied anyway.
    if (!m_stores.extraSettings.problem().isEmpty())
        m_modal.showMessage(m_stores.extraSettings.problem());
    m_session->setCharset(m_stores.extraSettings.trafficCharset());
    setDeviceColours(m_stores.extraSettings.deviceColours());

    m_macroPanel->FormCreateShowList();
    fitToScreen();
    m_viewOptions->startClock();
}

// Each message of the load is shown in its own box, one after another.
void MainWindow::loadMacroStore() {
    for (const QString& text : m_stores.macroStore.load(workFile(kCmdConfigFileName)).messages())
        m_modal.showMessage(text);
}

// The stored entries are bytes; they are decoded once, and the same decoded list fills both the
// popup and the command file's history.
void MainWindow::loadHistory() {
    for (const QString& text : m_stores.history.load(workFile("OldCmdList")).messages())
        m_modal.showMessage(text);
    QStringList entries;
    for (const QByteArray& entry : m_stores.history.entries())
        entries << CodePage::decode(entry);
    m_historyPopup->showEntries(entries);
    m_commandFile->showHistory(entries);
}

// Messages are shown for every outcome, but controls take stored state only when the outcome is
// Read. Otherwise they keep what FormCreate gave them.
void MainWindow::readMainSettings() {
    const StoreLoad result = m_stores.mainSettings.load(workFile(kCfgVexaFileName));
    for (const QString& text : result.messages())
        m_modal.showMessage(text);
    if (result.outcome == StoreLoad::Outcome::Read)
        m_mirror->apply(readState(m_stores.mainSettings));
    if (const QString address = NetworkPortMemory::restored(m_stores.extraSettings);
        !address.isEmpty())
        m_portBar->setPortText(address);
}

// The window, the transmitter and the button are kept in step from this one place; FormClose reads
// m_cmdListOpen to decide whether the list must be closed first.
void MainWindow::setCmdListOpen(bool open) {
    m_cmdListOpen = open;
    m_transmitter->setCmdListOpen(open);
    m_buttons->setOpen(WindowButtons::Window::CommandList, open);
}

// Shrinks each dimension on its own and never grows. Example: with 1366x728 available, only the
// height changes, to 728; MainLayout then sees dh = -3, moves the bottom panel up to 429 and gives
// the logs 372 pixels.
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

// Entry point for other windows: the bytes go through the same transmitter as the console line,
// and so reach the same history and sent log.
void MainWindow::sendBytes(const QByteArray& command, const QByteArray& tail, bool hexMode) {
    m_transmitter->sendBytes(command, tail, hexMode);
}

// Both the transmitter and the file send end up here, so a send on a closed port always asks the
// same question.
void MainWindow::showOpenPortError() {
    emit openPortQuestionRequested();
}

// The Info button shows as open only while the handlers of aboutRequested run; with direct
// connections they finish before the flag is cleared.
void MainWindow::BtInfoClick() {
    m_buttons->setOpen(WindowButtons::Window::Info, true);
    emit aboutRequested(m_workDir, m_logFiles->logDirectory());
    m_buttons->setOpen(WindowButtons::Window::Info, false);
}

bool MainWindow::sendBusy() const {
    return m_transmitter->isBusy();
}

// m_closed makes a second call during a finished shutdown return at once without saving twice. The
// order holds several rules: the command list is closed first so it can add its own result to the
// report; the last packet is logged before the log file closes; the state is written and the start
// overrides applied before the settings file is saved. A network port is stored only when it was
// not given as an option.
bool MainWindow::FormClose() {
    if (m_closed)
        return true;
    m_closed = true;
    m_frames.stop();
    m_viewOptions->stopClock();
    // Every store is tried, whatever the one before it gave; the user hears of them together.
    ShutdownReport report;
    if (m_cmdListOpen)
        emit commandListClosing(report);
    report.add(workFile("OldCmdList"), m_stores.history.save(workFile("OldCmdList")));
    // What the device sent last is in the log file before it closes.
    m_session->logOpenPacket();
    m_logFiles->closeAtShutdown();
    const MainState state = m_mirror->state();
    writeState(state, m_stores.mainSettings);
    m_startOverrides.restoreUnchanged({state.port.port, state.port.baudText, state.timeRx},
                                      m_stores.mainSettings, m_stores.macroStore);
    if (!m_startOverrides.portFromOption(state.port.port))
        NetworkPortMemory::store(m_stores.extraSettings, state.port.port);
    report.add(workFile(kCfgVexaFileName), m_stores.mainSettings.save(workFile(kCfgVexaFileName)));
    report.add(workFile(kCmdConfigFileName), m_macroPanel->saveStore());
    // finish decides from the whole report whether the window may go; a false answer undoes the
    // closing state and restarts the clock stopped above.
    if (m_shutdownPrompt.finish(report))
        return true;
    // The window stays open, so a later close tries the whole shutdown again.
    m_closed = false;
    m_viewOptions->startClock();
    return false;
}

// The prompt is told first, so that the FormClose reached through close() and closeEvent finishes
// without asking the user.
void MainWindow::closeUnattended() {
    m_shutdownPrompt.setUnattended();
    close();
}

// The frame is in the title whenever it is not the plain one: parity and flow control have
// no place of their own on the port bar, and a wrong frame garbles every byte.
void MainWindow::showTitle() {
    // Example: with no read-only hold and a plain frame, frameFormat is empty and the title stays
    // as AppInfo gives it. With a hold and a frame, both the read-only suffix and " - " plus the
    // frame are appended.
    QString title = AppInfo::windowTitle();
    if (m_readOnly)
        title += QStringLiteral(" (read-only)");
    if (const QString frame = m_connection->frameFormat(); !frame.isEmpty())
        title += QStringLiteral(" - ") + frame;
    setWindowTitle(title);
}

// The flag only reaches the title at the next showTitle call. The three stores are each told to
// hold their writes with the same reason.
void MainWindow::holdStoreWrites(const QString& reason) {
    m_readOnly = true;
    m_stores.history.holdWrites(reason);
    m_stores.macroStore.holdWrites(reason);
    m_stores.mainSettings.holdWrites(reason);
}

// A refused close leaves the window open and ignores the event, so the user can try again and
// FormClose runs in full once more.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}
