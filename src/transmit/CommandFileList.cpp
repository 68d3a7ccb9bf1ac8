#include "transmit/CommandFileList.h"

#include "core/CommandFile.h"
#include "core/MainSettings.h"
#include "transmit/Transmitter.h"
#include "ui/MainControls.h"
#include "ui/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

CommandFileList::CommandFileList(MainControls& controls, Transmitter& transmitter,
                                 IModalHost& modal, const MainSettings& settings,
                                 QWidget* dialogParent, QObject* parent)
    : QObject(parent), ui(controls), m_transmitter(transmitter), m_modal(modal),
      m_settings(settings), m_dialogParent(dialogParent) {
    ui.ButtonReadFile->setProperty("tag", 0);
    connect(ui.ButtonReadFile, &QPushButton::clicked, this, &CommandFileList::ButtonReadFileClick);
    connect(ui.OldCmdList, &QListWidget::itemClicked, this, &CommandFileList::OldCmdListClick);
}

void CommandFileList::sendLine(qsizetype index) {
    m_transmitter.SendPortData(m_lines.value(index), m_transmitter.encode(ui.AddStrCmd->text()),
                               m_transmitter.hexMode());
}

void CommandFileList::sendConsoleLine() {
    m_transmitter.SendPortData(m_transmitter.encode(ui.MainStrCmd->text()),
                               m_transmitter.encode(ui.AddStrCmd->text()), m_transmitter.hexMode());
}

bool CommandFileList::portIsOpen() const {
    return m_transmitter.portIsOpen();
}

void CommandFileList::ButtonReadFileClick() {
    if (ui.ButtonReadFile->property("tag").toInt() == 0)
        load();
    else
        unload();
}

void CommandFileList::load() {
    const QString cmdDir = m_settings.CmdDir();
    const QString startDir = !cmdDir.isEmpty() && QDir(cmdDir).exists() ? cmdDir : QString();
    const QString path = m_modal.chooseOpenFile(m_dialogParent, startDir, QString());
    if (path.isEmpty())
        return;
    // Read before anything changes: a file that cannot be read leaves the panel as it was.
    const CommandFile::Content content = CommandFile::readFile(path);
    if (!content.error.isEmpty()) {
        m_modal.showMessage(content.error);
        return;
    }

    ui.ButtonReadFile->setProperty("tag", 1);
    ui.ButtonReadFile->setText(QStringLiteral("Macros"));
    m_historyRefresh = false;
    m_loaded = true;
    emit loadedChanged(true);
    m_lines = content.lines;
    m_sequence.load(m_lines.size());

    ui.CBLists->hide();
    ui.STListName->setToolTip(QString());
    ui.ListInc->hide();
    ui.ListDec->hide();
    m_listNameWidth = ui.STListName->width();
    ui.STListName->resize(ui.STListName->x() + ui.ButtonReadFile->x() - 20,
                          ui.STListName->height());

    ui.CiklSend->setEnabled(m_mode == SendMode::AfterAnswer || m_mode == SendMode::Periodic);
    ui.CiklSend->show();
    ui.STListName->setText(QDir::toNativeSeparators(path));
    ui.STListName->show();
    ui.OldCmdList->setEnabled(true);
    ui.OldCmdList->show();
    ui.EditAllCmd->hide();
    ui.SendStart->show();
    ui.RBName->hide();
    ui.RbData->hide();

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
    const int row = ui.OldCmdList->currentRow();
    ui.OldCmdList->clear();
    for (const QByteArray& line : m_lines)
        ui.OldCmdList->addItem(m_transmitter.decode(line));
    ui.OldCmdList->setCurrentRow(row);
}

void CommandFileList::unload() {
    ui.ButtonReadFile->setProperty("tag", 0);
    ui.ButtonReadFile->setText(QStringLiteral("Command file"));
    m_historyRefresh = true;
    m_loaded = false;
    emit loadedChanged(false); // the macro panel shows its list's name again
    ui.OldCmdList->clear();
    m_lines.clear();
    ui.STListName->setToolTip(QStringLiteral("Список откроется по двойному клику"));
    ui.STListName->resize(m_listNameWidth, ui.STListName->height());
    ui.ListInc->show();
    ui.ListDec->show();
    ui.CiklSend->hide();
    ui.OldCmdList->hide();
    ui.STListName->hide();
    ui.EditAllCmd->show();
    ui.SendStart->hide();
    ui.CBLists->show();
    ui.RBName->show();
    ui.RbData->show();
}

void CommandFileList::OldCmdListClick() {
    const int row = ui.OldCmdList->currentRow();
    if (row < 0 || row >= m_lines.size())
        return;
    ui.OldCmdList->setEnabled(false);
    if (m_mode == SendMode::WhenChoosing)
        sendLine(row);
    else
        ui.MainStrCmd->setText(m_transmitter.decode(m_lines.at(row)));
    ui.OldCmdList->setEnabled(true);
    ui.MainStrCmd->setFocus();
}
