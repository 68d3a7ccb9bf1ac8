/*
 * Connects the macro grid's widgets to the macro store. It reads a list from the store into the
 * buttons and edit lines, writes edited lines back, pages between lists and routes clicks, hovers
 * and double clicks. m_currentList, numbered from 1, is the state most methods act on, and
 * ReadListCmd must follow any change to it so the grid shows that list. The view (names or
 * commands) decides which stored text each button shows, the length limit of the edit lines and
 * the store field an edit goes to. eventFilter turns double clicks into swapping the selector with
 * the name label, and hovers or focus into help lines.
 */
#include "macros/MacroPanel.h"

#include "core/CodePage.h"
#include "macros/MacroGrid.h"
#include "ui/HelpLines.h"
#include "ui/IModalHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kNameEditLimit = 50;
constexpr int kCommandEditLimit = 250;

// Gives 0 for an object without a tag.
int tagOf(const QObject* o) {
    return o->property("tag").toInt();
}

// A caption shows the text as it is; '&' would otherwise turn into a mnemonic.
QString caption(const QString& text) {
    QString shown = text;
    // For example "A&B" becomes "A&&B", which the button shows as A&B.
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

MacroPanel::MacroPanel(MacroGrid& grid, HelpLines& help, MacroStore& store, IModalHost& modal,
                       const QString& cmdConfigPath, QObject* parent)
    : QObject(parent), ui(grid), m_help(help), m_store(store), m_modal(modal),
      m_cmdConfigPath(cmdConfigPath) {
    connect(ui.ListInc, &QPushButton::clicked, this, &MacroPanel::ListIncClick);
    connect(ui.ListDec, &QPushButton::clicked, this, &MacroPanel::ListDecClick);
    connect(ui.CBLists, &QComboBox::activated, this, &MacroPanel::CBListsChange);
    // The saved view is applied by checking its radio button, so react to the check itself.
    connect(ui.RBName, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBNameClick();
    });
    connect(ui.RbData, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RbDataClick();
    });
    // Matches the limit to whichever radio button is checked at construction.
    applyViewLimit();
    ui.CBLists->installEventFilter(this);
    // While the popup is open, the second click of a double click lands on its viewport and not on
    // the combo box.
    ui.CBLists->view()->viewport()->installEventFilter(this);
    ui.STListName->installEventFilter(this);
}

// Each call adds another connection per button and edit line, so this belongs at start-up only.
void MacroPanel::FormCreateShowList() {
    // For example, a stored 0 or kLists + 1 shows list 1.
    if (m_currentList < 1 || m_currentList > MacroStore::kLists)
        m_currentList = 1;
    ReadListCmd(m_currentList);
    for (QPushButton* b : ui.CmdButtons) {
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonCmdClick(tagOf(b)); });
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    for (QLineEdit* e : ui.CmdEdits) {
        connect(e, &QLineEdit::textEdited, this,
                [this, e](const QString& text) { SaveEditTextCmd(tagOf(e), text); });
        e->setMouseTracking(true);
        e->installEventFilter(this);
    }
    enableListButtons();
}

MacroList& MacroPanel::currentList() {
    return m_store.list(m_currentList);
}

int MacroPanel::GetCurrentList() const {
    return m_currentList;
}

MacroView MacroPanel::view() const {
    return ui.RbData->isChecked() ? MacroView::Commands : MacroView::Names;
}

bool MacroPanel::editorMode() const {
    return ui.editing();
}

QString MacroPanel::helpLine(int i) const {
    return m_help.line(i);
}

void MacroPanel::setHelpLine(int i, const QString& text) {
    m_help.setLine(i, text);
}

QString MacroPanel::keepUnlessEdited(const QString& lineText, const QString& stored,
                                     int maxLength) {
    // For example, with a stored text of 300 characters and a limit of 250, an untouched line
    // holds the first 250, which match, so all 300 are kept. Any change makes the line's text win.
    return lineText == stored.left(maxLength) ? stored : lineText;
}

void MacroPanel::ReadListCmd(int n) {
    const MacroListTexts texts = m_store.ReadListCmd(n);
    emit dataModeChanged(texts.hex);

    const bool names = view() == MacroView::Names;
    for (int k = 1; k <= MacroList::kMacros; ++k) {
        // The view shows one text and puts the other in the tooltip: the name view shows names
        // with commands as hints, and the command view the reverse.
        const QString& shown = names ? texts.names[k - 1] : texts.commands[k - 1];
        const QString& hint = names ? texts.commands[k - 1] : texts.names[k - 1];
        QPushButton* button = ui.CmdButtons[size_t(k - 1)];
        QLineEdit* edit = ui.CmdEdits[size_t(k - 1)];
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(edit)}) {
            QFont f = w->font();
            f.setBold(names);
            w->setFont(f);
            w->setToolTip(hint);
        }
        // Only the button caption needs '&' doubled; the edit line shows the raw text.
        button->setText(caption(shown));
        edit->setText(shown);
    }

    ui.STListName->setText(texts.listName);
    ui.ListNameEDT->setText(texts.listName);
    emit tailShown(texts.tail);

    // Refilled so that renamed lists show; setCurrentIndex does not emit activated, so
    // CBListsChange is not re-entered.
    ui.CBLists->clear();
    ui.CBLists->addItems(m_store.listNames());
    ui.CBLists->setCurrentIndex(n - 1);
}

void MacroPanel::WriteListCmd(int n) {
    const MacroList& list = m_store.list(n);
    MacroPanelEdits edits;
    edits.view = view();
    edits.listName =
        keepUnlessEdited(ui.ListNameEDT->text(), list.ListName(), ui.ListNameEDT->maxLength());
    edits.tail = m_tail;
    for (int k = 1; k <= MacroList::kMacros; ++k) {
        const QLineEdit* edit = ui.CmdEdits[size_t(k - 1)];
        // Compared in the same view the edit lines were filled in, so an untouched line matches
        // its stored text.
        const QString stored = edits.view == MacroView::Names ? list.CmdName(k) : list.CmdData(k);
        edits.texts << keepUnlessEdited(edit->text(), stored, edit->maxLength());
    }
    m_store.WriteListCmd(n, edits);
}

bool MacroPanel::SaveCmdConfig() {
    const QString error = saveStore().error;
    // An empty error means the file was written.
    if (error.isEmpty())
        return true;
    m_modal.showMessage(error);
    return false;
}

StoreSave MacroPanel::saveStore() {
    // The edit lines go into the store first, so the file holds what the panel shows.
    WriteListCmd(m_currentList);
    return m_store.save(m_cmdConfigPath);
}

void MacroPanel::ButtonCmdClick(int k) {
    const MacroList& list = currentList();
    if (m_sendMode == SendMode::WhenChoosing) {
        emit sendRequested(list.CmdData(k));
        return;
    }
    emit commandChosen(list.CmdData(k));
}

void MacroPanel::ShowMacroHelp(int k) {
    const QStringList lines = currentList().CmdHelpLines(k);
    // Help lines are numbered from 1; value() gives an empty string past the macro's lines, which
    // clears lines left from the previous macro.
    for (int j = 0; j < MacroList::kHelpLines; ++j)
        m_help.setLine(j + 1, lines.value(j));
}

void MacroPanel::SaveEditTextCmd(int k, const QString& text) {
    // textEdited fires only for the user's typing, so each keystroke lands in the store in the
    // field of the shown view.
    m_editCmdIndex = k;
    if (view() == MacroView::Names)
        m_store.SetCmdName(m_currentList, k, text);
    else
        m_store.SetCmdData(m_currentList, k, text);
}

void MacroPanel::SetCmdName(int list, int k, const QString& text) {
    m_store.SetCmdName(list, k, text);
}

void MacroPanel::SetCmdData(int list, int k, const QString& text) {
    m_store.SetCmdData(list, k, text);
}

void MacroPanel::followCommandFile(bool shown) {
    m_commandFileShown = shown;
    if (!shown)
        ui.STListName->setText(currentList().ListName());
}

void MacroPanel::enableListButtons() {
    ui.ListDec->setEnabled(m_currentList > 1);
    ui.ListInc->setEnabled(m_currentList < MacroStore::kLists);
}

void MacroPanel::ListIncClick() {
    // After a step forward there is always a previous list. In editor mode the shown edits are
    // written first, because ReadListCmd would overwrite them.
    ui.ListDec->setEnabled(true);
    if (editorMode())
        WriteListCmd(m_currentList);
    // At the last list nothing is read; the step that reaches it disables the button.
    if (m_currentList >= MacroStore::kLists)
        return;
    ReadListCmd(++m_currentList);
    if (m_currentList == MacroStore::kLists)
        ui.ListInc->setEnabled(false);
}

void MacroPanel::ListDecClick() {
    ui.ListInc->setEnabled(true);
    if (editorMode())
        WriteListCmd(m_currentList);
    if (m_currentList <= 1)
        return;
    ReadListCmd(--m_currentList);
    if (m_currentList == 1)
        ui.ListDec->setEnabled(false);
}

void MacroPanel::CBListsChange(int index) {
    // An index of −1 means no item, which has no list.
    if (index < 0)
        return;
    m_currentList = index + 1;
    ReadListCmd(m_currentList);
    enableListButtons();
}

void MacroPanel::CBListsDblClick() {
    ui.CBLists->hide();
    ui.STListName->setText(currentList().ListName());
    ui.STListName->show();
}

void MacroPanel::STListNameDblClick() {
    // The label holds the command file's title then, so the selector must stay hidden.
    if (m_commandFileShown)
        return;
    ui.CBLists->show();
    ui.STListName->hide();
}

void MacroPanel::setViewLimit(int maxLength) {
    for (QLineEdit* e : ui.CmdEdits)
        e->setMaxLength(maxLength);
}

void MacroPanel::applyViewLimit() {
    setViewLimit(view() == MacroView::Commands ? kCommandEditLimit : kNameEditLimit);
}

void MacroPanel::RBNameClick() {
    // The limit is set before reading: setText trims to maxLength, so commands read under the name
    // limit of 50 would be cut.
    setViewLimit(kNameEditLimit);
    ReadListCmd(m_currentList);
}

void MacroPanel::RbDataClick() {
    setViewLimit(kCommandEditLimit);
    ReadListCmd(m_currentList);
}

void MacroPanel::chooseDataMode(bool hex) {
    currentList().setHex(hex);
    emit dataModeChanged(hex);
}

bool MacroPanel::isSecondClickOnSelector(QEvent* event) const {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    // No earlier press, or one older than the double-click interval, means this is not a second
    // click.
    if (!m_selectorPress.isValid() ||
        m_selectorPress.elapsed() > QApplication::doubleClickInterval())
        return false;
    const QPointF moved = static_cast<QMouseEvent*>(event)->globalPosition() - m_selectorPressAt;
    return moved.manhattanLength() <= QApplication::startDragDistance();
}

bool MacroPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A second click in the popup closes it and shows the name label; it is consumed so it does
    // not also choose an item.
    if (watched == ui.CBLists->view()->viewport()) {
        if (!isSecondClickOnSelector(event))
            return false;
        ui.CBLists->hidePopup();
        CBListsDblClick();
        return true;
    }
    // The press is recorded and passed on, so the popup still opens.
    if (watched == ui.CBLists && type == QEvent::MouseButtonPress) {
        m_selectorPress.start();
        m_selectorPressAt = static_cast<QMouseEvent*>(event)->globalPosition();
        return false;
    }
    // A double click reaching the selector itself (popup closed) or the label swaps them.
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == ui.CBLists)
            CBListsDblClick();
        else if (watched == ui.STListName)
            STListNameDblClick();
        return false;
    }
    // Everything else watched here is a macro button or a macro edit line.
    if (watched == ui.CBLists || watched == ui.STListName)
        return false;
    // Only edit lines show help on focus; buttons show it on mouse moves, which their mouse
    // tracking delivers without a pressed button.
    if (type == QEvent::MouseMove || (type == QEvent::FocusIn && qobject_cast<QLineEdit*>(watched)))
        ShowMacroHelp(tagOf(watched));
    return false;
}
