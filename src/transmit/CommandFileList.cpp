/*
 * Switches the list panel between the send history and the lines of a command file, with the read
 * button loading a chosen file or unloading the one shown. Loading reads the whole file before
 * changing anything and keeps its lines as raw bytes, which showLines displays decoded through the
 * transmitter. A click on a row either sends that line's bytes at once, in WhenChoosing mode, or
 * copies its decoded text into the console's command box. m_loaded decides which list is shown and
 * what a click does, and loadedChanged reports each switch.
 */
#include "transmit/CommandFileList.h"

#include "core/CommandFile.h"
#include "core/MainSettings.h"
#include "macros/MacroGrid.h"
#include "transmit/CommandFilePanel.h"
#include "transmit/ConsolePanel.h"
#include "transmit/SendModeBar.h"
#include "transmit/Transmitter.h"
#include "ui/IModalHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

CommandFileList::CommandFileList(CommandFilePanel& panel, ConsolePanel& console, SendModeBar& modes,
                                 MacroGrid& macros, Transmitter& transmitter, IModalHost& modal,
                                 const MainSettings& settings, QObject* parent)
    : QObject(parent), ui(panel), m_console(console), m_modes(modes), m_macros(macros),
      m_transmitter(transmitter), m_modal(modal), m_settings(settings) {
    connect(ui.ButtonReadFile, &QPushButton::clicked, this, &CommandFileList::ButtonReadFileClick);
    connect(ui.OldCmdList, &QListWidget::itemClicked, this, &CommandFileList::OldCmdListClick);
}

void CommandFileList::sendLine(qsizetype index) {
    // value() yields an empty line for an index outside the file instead of failing, and the
    // console's tail is encoded like typed text before it follows the line.
    m_transmitter.sendBytes(m_lines.value(index), m_transmitter.encode(m_console.tail()),
                            m_transmitter.hexMode());
}

void CommandFileList::sendConsoleLine() {
    m_transmitter.sendText(m_console.command(), m_console.tail(), m_transmitter.hexMode());
}

bool CommandFileList::portIsOpen() const {
    return m_transmitter.portIsOpen();
}

void CommandFileList::ButtonReadFileClick() {
    if (!m_loaded)
        load();
    else
        unload();
}

void CommandFileList::load() {
    const QString cmdDir = m_settings.CmdDir();
    // An unset or vanished command folder leaves startDir empty, so the chooser picks its own
    // start.
    const QString startDir = !cmdDir.isEmpty() && QDir(cmdDir).exists() ? cmdDir : QString();
    const QString path = m_modal.chooseOpenFile(ui.ButtonReadFile->window(), startDir, QString());
    if (path.isEmpty())
        return;
    // Read before anything changes: a file that cannot be read leaves the panel as it was.
    const CommandFile::Content content = CommandFile::readFile(path);
    if (!content.error.isEmpty()) {
        m_modal.showMessage(content.error);
        return;
    }

    ui.ButtonReadFile->setText(QStringLiteral("Macros"));
    // While a file is shown, the history must not be refilled into the list.
    m_historyRefresh = false;
    m_loaded = true;
    emit loadedChanged(true);
    m_lines = content.lines;
    m_sequence.load(m_lines.size());

    m_macros.showCommandFile(QDir::toNativeSeparators(path));
    // Cyclic sending applies only to the AfterAnswer and Periodic modes.
    m_modes.CiklSend->setEnabled(m_mode == SendMode::AfterAnswer || m_mode == SendMode::Periodic);
    m_modes.CiklSend->show();
    ui.OldCmdList->setEnabled(true);
    ui.OldCmdList->show();
    ui.SendStart->show();

    ui.OldCmdList->clear();
    showLines();
    if (content.largeFile)
        m_modal.showMessage(QString::fromLatin1(kLargeFile));
}

// A command file is text in the traffic's code page: its lines go out as the file holds
// them and are shown as the log shows what comes back.
void CommandFileList::showLines() {
    if (!m_loaded)
        return; // the list shows the history then
    // The selected row is kept across the redraw, so a change of code page does not lose the
    // user's place.
    const int row = ui.OldCmdList->currentRow();
    ui.OldCmdList->clear();
    for (const QByteArray& line : m_lines)
        ui.OldCmdList->addItem(m_transmitter.decode(line));
    ui.OldCmdList->setCurrentRow(row);
}

void CommandFileList::showHistory(const QStringList& entries) {
    ui.OldCmdList->addItems(entries);
}

void CommandFileList::unload() {
    ui.ButtonReadFile->setText(QStringLiteral("Command file"));
    m_historyRefresh = true;
    m_loaded = false;
    emit loadedChanged(false); // the macro panel shows its list's name again
    ui.OldCmdList->clear();
    m_lines.clear();
    m_macros.hideCommandFile();
    m_modes.CiklSend->hide();
    ui.OldCmdList->hide();
    ui.SendStart->hide();
}

void CommandFileList::OldCmdListClick() {
    const int row = ui.OldCmdList->currentRow();
    // After unload m_lines is empty, so a click on a history row falls out here.
    if (row < 0 || row >= m_lines.size())
        return;
    ui.OldCmdList->setEnabled(false);
    if (m_mode == SendMode::WhenChoosing)
        sendLine(row);
    else
        m_console.setCommand(m_transmitter.decode(m_lines.at(row)));
    ui.OldCmdList->setEnabled(true);
    m_console.focusCommand();
}
