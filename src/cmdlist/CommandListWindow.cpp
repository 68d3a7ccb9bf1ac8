/*
 * The command list window builds its pixel-placed controls and then a chain of helpers that share
 * the store and those controls. A RowLines adapter lets the engine read row texts straight from
 * the edit lines, and the view, sender, row editor and navigator work on the same store. The store
 * is loaded before construction ends. Activation refreshes the command list and keeps the count
 * timer running. Closing pauses the run, stops the timer, tells the host and saves.
 */
#include "cmdlist/CommandListWindow.h"

#include "cmdlist/CmdListNavigator.h"
#include "cmdlist/CmdListRowEditor.h"
#include "cmdlist/CmdListSender.h"
#include "cmdlist/CmdListView.h"
#include "cmdlist/CommandEditWindow.h"
#include "cmdlist/ICmdListHost.h"
#include "core/CmdListEngine.h"
#include "ui/Colours.h"
#include "ui/IModalHost.h"
#include "ui/WidgetFactory.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// The engine sends the rows as their lines stand, stored or not.
class CommandListWindow::RowLines : public CmdRowLines {
public:
    explicit RowLines(const CmdListControls& ui) : ui(ui) {}
    QString command(int row) const override { return ui.CmdEdit(row)->text(); }
    QString tail(int row) const override { return ui.TailEdit(row)->text(); }
    QString pauseText(int row) const override { return ui.PauseEdit(row)->text(); }

private:
    const CmdListControls& ui;
};

CommandListWindow::CommandListWindow(QWidget* parent, ICmdListHost& host, const QString& storePath,
                                     const QString& holdWrites)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_host(host), m_storePath(storePath) {
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("Command List"));
    // The design places controls to the pixel; a compact font keeps captions inside them.
    QFont compact = font();
    compact.setPixelSize(11);
    setFont(compact);
    setFixedSize(729, 752);
    buildCmdListControls(this, ui);

    // These members are created in dependency order: each helper takes references to ones built
    // before it, such as the engine needing m_lines and m_store. Being unique_ptr members, they
    // are destroyed in reverse declaration order, so users go before what they use.
    m_editWindow = std::make_unique<CommandEditWindow>(parent);
    m_lines = std::make_unique<RowLines>(ui);
    m_engine = std::make_unique<CmdListEngine>(m_store, *m_lines);
    m_view = std::make_unique<CmdListView>(ui, m_store);
    m_sender = std::make_unique<CmdListSender>(ui, *m_view, *m_engine, m_host, this);
    m_rows = std::make_unique<CmdListRowEditor>(ui, *m_view, m_store, m_host, *m_editWindow, this);
    // Starting a row edit pauses the sending run. Using m_sender as the context object ends the
    // connection when the sender goes.
    connect(m_rows.get(), &CmdListRowEditor::editStarting, m_sender.get(),
            [this] { m_sender->pauseRun(true); });
    m_navigator = std::make_unique<CmdListNavigator>(ui, *m_view, m_store, *m_engine, *m_sender,
                                                     m_host, this);

    // A click anywhere else in the window closes the group list.
    for (QWidget* w : findChildren<QWidget*>()) {
        // The filter goes only on widgets that exist now. The group list, its children and btn1
        // get none, so a press inside them does not hide the list.
        if (w != ui.ListGroup && !ui.ListGroup->isAncestorOf(w) && w != ui.btn1)
            w->installEventFilter(this);
    }
    // The store learns it must not write before load runs, so this run never writes a file.
    if (!holdWrites.isEmpty())
        m_store.holdWrites(holdWrites);
    load();
}

CommandListWindow::~CommandListWindow() = default;

QTimer& CommandListWindow::TimerSend() {
    return m_sender->TimerSend;
}
QTimer& CommandListWindow::TimerCnt() {
    return m_sender->TimerCnt;
}

void CommandListWindow::load() {
    // Each message from loading is shown modally, one after another, before the settings are
    // applied.
    for (const QString& text : m_store.load(m_storePath).messages())
        m_host.modal().showMessage(text);

    const CmdListSettings loaded = m_store.settings();
    Colours::setInputBackground(ui.EditTOAll, CmdListView::formColour());
    m_sender->applyLoaded(loaded);
    ui.isRound->setChecked(loaded.CyclicChecked);
    ui.isAllList->setChecked(loaded.AllListsChecked);
    m_navigator->showRange();
    m_view->UpdListGroup();
}

void CommandListWindow::showWindow() {
    // Centred when it first opens; after that it stays where the user put it.
    if (!m_placed) {
        centreOnScreen(this);
        m_placed = true;
    }
    // showNormal is needed to bring a minimised window back; show alone would leave it minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void CommandListWindow::FormActivate() {
    m_view->UpdateListCmd();
    // The isActive check matters because QTimer::start on a running timer restarts its interval,
    // which would delay the next tick on every activation.
    if (!m_sender->TimerCnt.isActive())
        m_sender->TimerCnt.start();
}

void CommandListWindow::FormClose() {
    m_sender->pauseRun(false);
    m_sender->TimerCnt.stop();
    m_host.cmdListClosed();
    SaveCfg();
}

void CommandListWindow::SaveCfg() {
    // The main window is restored whether or not saving failed; a failure only adds a message
    // first.
    const StoreSave result = SaveCfgAtClose();
    if (!result.error.isEmpty())
        m_host.modal().showMessage(result.error);
    m_host.restoreMainWindow();
}

StoreSave CommandListWindow::SaveCfgAtClose() {
    m_sender->pauseRun(false);
    // The settings are read from the controls at the moment of saving, not from what was loaded.
    m_store.setSettings({ui.RBModeManual->isChecked(), ui.RBModeAuto->isChecked(),
                         ui.isRound->isChecked(), ui.isAllList->isChecked()});
    return m_store.save(m_storePath);
}

void CommandListWindow::portClosed() {
    // A hidden window ignores the port closing.
    if (isVisible())
        m_sender->portClosed();
}

void CommandListWindow::closeEvent(QCloseEvent* event) {
    // Accepting lets Qt hide the window; FormClose then does the stop-and-save work.
    event->accept();
    FormClose();
}

void CommandListWindow::changeEvent(QEvent* event) {
    // ActivationChange fires both when the window gains focus and when it loses it; only gaining
    // it refreshes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

bool CommandListWindow::eventFilter(QObject* watched, QEvent* event) {
    // The base result is returned, so the press still reaches the widget it was meant for.
    if (event->type() == QEvent::MouseButtonPress && ui.ListGroup->isVisible())
        m_view->hideGroup();
    return QWidget::eventFilter(watched, event);
}
