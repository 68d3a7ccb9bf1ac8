/*
 * Switches the macro panel between its buttons and edit lines laid over them, and opens the full
 * editor for one macro on a double click. Switching on reads the current list into the edit lines.
 * Switching off writes them back, reads them again and saves the configuration.
 */
#include "macros/MacroEditorMode.h"

#include "macros/MacroGrid.h"
#include "macros/MacroPanel.h"
#include "ui/Colours.h"
#include "ui/IModalHost.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MacroEditorMode::MacroEditorMode(MacroGrid& grid, MacroPanel& panel, QObject* parent)
    : QObject(parent), ui(grid), m_panel(panel) {
    connect(ui.EditAllCmd, &QPushButton::clicked, this, &MacroEditorMode::EditAllCmdClick);
    connect(ui.DelList, &QPushButton::clicked, this, &MacroEditorMode::DelListClick);
    connect(ui.SaveF, &QPushButton::clicked, this, &MacroEditorMode::SaveFClick);
    connect(ui.ListNameEDT, &QLineEdit::textChanged, this, &MacroEditorMode::ListNameEDTChange);
    // Each edit line reports its double clicks here; see eventFilter.
    for (QLineEdit* e : ui.CmdEdits)
        e->installEventFilter(this);
}

void MacroEditorMode::EditAllCmdClick() {
    if (m_panel.editorMode())
        switchOff();
    else
        switchOn();
}

void MacroEditorMode::switchOn() {
    ui.m_editing = true;
    ui.EditAllCmd->setText(QStringLiteral("Exit editor"));
    ui.CBLists->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.ListNameEDT, ui.DelList, ui.SaveF, ui.StaticText1})
        w->show();
    emit editingChanged(true);
    // The edit lines take the limit of the view they show, however that view was chosen.
    m_panel.applyViewLimit();
    m_panel.ReadListCmd(m_panel.GetCurrentList());
    for (QPushButton* b : ui.CmdButtons)
        b->hide();
    for (QLineEdit* e : ui.CmdEdits)
        e->show();
    // Setting the text fires ListNameEDTChange, which stores the name again unless it is too long.
    ui.ListNameEDT->setText(m_panel.currentList().ListName());
}

void MacroEditorMode::switchOff() {
    ui.m_editing = false;
    ui.EditAllCmd->setText(QStringLiteral("Editor"));
    MacroList& list = m_panel.currentList();
    list.setListName(MacroPanel::keepUnlessEdited(ui.ListNameEDT->text(), list.ListName(),
                                                  ui.ListNameEDT->maxLength()));
    ui.ListNameEDT->hide();
    ui.STListName->setText(list.ListName());
    // The edit lines go to the store before SaveCmdConfig below, so the saved configuration holds
    // what was typed.
    m_panel.WriteListCmd(m_panel.GetCurrentList());
    m_panel.ReadListCmd(m_panel.GetCurrentList());
    for (QPushButton* b : ui.CmdButtons)
        b->show();
    for (QLineEdit* e : ui.CmdEdits)
        e->hide();
    m_panel.SaveCmdConfig();
    ui.STListName->hide();
    ui.CBLists->show();
    ui.DelList->hide();
    ui.SaveF->hide();
    ui.StaticText1->hide();
    emit editingChanged(false);
}

void MacroEditorMode::ListNameEDTChange(const QString& text) {
    // From 150 characters on, the name turns red and is not stored. A name of 149 characters is
    // taken; at 150 the list keeps its last shorter name.
    if (text.size() >= kListNameRedAt) {
        Colours::setInputBackground(ui.ListNameEDT, Colours::kRed);
        return;
    }
    m_panel.currentList().setListName(text);
    Colours::resetInputBackground(ui.ListNameEDT);
}

void MacroEditorMode::DelListClick() {
    m_panel.store().ClrListCmd(m_panel.GetCurrentList());
    // Reading the cleared list back empties the edit lines at once.
    m_panel.ReadListCmd(m_panel.GetCurrentList());
}

void MacroEditorMode::SaveFClick() {
    ui.SaveF->setEnabled(false);
    m_panel.SaveCmdConfig();
    ui.SaveF->setEnabled(true);
}

void MacroEditorMode::ShowWindowEdtHelp(int k) {
    QLineEdit* edit = ui.CmdEdits[size_t(k - 1)];
    m_panel.setEditCmdIndex(k);
    // The editor starts from the labels and the panel stores them back, so they must
    // hold this macro's lines whatever wrote them last.
    m_panel.ShowMacroHelp(k);
    Colours::setInputBackground(edit, Colours::kGreen);
    emit statisticsCovered(true);
    // The editor reads the name and command from the store, so the edit lines go there first.
    // Afterwards they are read back to show what the editor stored.
    m_panel.WriteListCmd(m_panel.GetCurrentList());
    emit editorRequested();
    m_panel.ReadListCmd(m_panel.GetCurrentList());
    emit statisticsCovered(false);
    MacroList& list = m_panel.currentList();
    // The help labels now hold what was typed in the editor; each one goes into macro k's help.
    for (int j = 1; j <= MacroList::kHelpLines; ++j)
        list.setCmdHelp(k, j, m_panel.helpLine(j));
    Colours::resetInputBackground(edit);
}

bool MacroEditorMode::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonDblClick)
        return false;
    // The tag is the line's 1-based number. Returning true keeps the double click from reaching
    // the line edit itself.
    ShowWindowEdtHelp(watched->property("tag").toInt());
    return true;
}
