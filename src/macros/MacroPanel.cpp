#include "macros/MacroPanel.h"

#include "core/TerminalState.h"
#include "transmit/Transmitter.h"
#include "ui/MainControls.h"
#include "ui/ModalSeam.h"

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

int tagOf(const QObject* o) {
    return o->property("tag").toInt();
}

// A caption shows the text as it is; '&' would otherwise turn into a mnemonic.
QString caption(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

MacroPanel::MacroPanel(MainControls& controls, TerminalState& state, MacroStore& store,
                       Transmitter& transmitter, IModalHost& modal, const QString& cmdConfigPath,
                       QObject* parent)
    : QObject(parent), ui(controls), m_state(state), m_store(store), m_transmitter(transmitter),
      m_modal(modal), m_cmdConfigPath(cmdConfigPath) {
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
    // Only a user's choice stores the data mode; showing a list must not rewrite it.
    connect(ui.RBASCII, &QRadioButton::clicked, this, &MacroPanel::AsciiSelect);
    connect(ui.RBHEX, &QRadioButton::clicked, this, &MacroPanel::HexSelect);
    applyViewLimit();
    ui.CBLists->installEventFilter(this);
    ui.CBLists->view()->viewport()->installEventFilter(this);
    ui.STListName->installEventFilter(this);
}

void MacroPanel::FormCreateShowList() {
    if (m_state.CurrentList < 1 || m_state.CurrentList > MacroStore::kLists)
        m_state.CurrentList = 1;
    ReadListCmd(m_state.CurrentList);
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

TMacroList& MacroPanel::currentList() {
    return m_store.list(m_state.CurrentList);
}

int MacroPanel::GetCurrentList() const {
    return m_state.CurrentList;
}

MacroView MacroPanel::view() const {
    return ui.RbData->isChecked() ? MacroView::Commands : MacroView::Names;
}

bool MacroPanel::editorMode() const {
    return ui.EditAllCmd->property("tag").toInt() == 1;
}

QLabel* MacroPanel::helpLabel(int i) const {
    return ui.HelpLabels[size_t(i - 1)];
}

QString MacroPanel::keepUnlessEdited(const QString& lineText, const QString& stored,
                                     int maxLength) {
    return lineText == stored.left(maxLength) ? stored : lineText;
}

void MacroPanel::ReadListCmd(int n) {
    const MacroListTexts texts = m_store.ReadListCmd(n);
    m_state.HexMode = texts.hex;
    (texts.hex ? ui.RBHEX : ui.RBASCII)->setChecked(true);

    const bool names = view() == MacroView::Names;
    for (int k = 1; k <= TMacroList::kMacros; ++k) {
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
        button->setText(caption(shown));
        edit->setText(shown);
    }

    ui.STListName->setText(texts.listName);
    ui.ListNameEDT->setText(texts.listName);
    ui.AddStrCmd->setText(texts.tail);

    ui.CBLists->clear();
    ui.CBLists->addItems(m_store.listNames());
    ui.CBLists->setCurrentIndex(n - 1);
}

void MacroPanel::WriteListCmd(int n) {
    const TMacroList& list = m_store.list(n);
    MacroPanelEdits edits;
    edits.view = view();
    edits.listName =
        keepUnlessEdited(ui.ListNameEDT->text(), list.ListName(), ui.ListNameEDT->maxLength());
    edits.tail = ui.AddStrCmd->text();
    for (int k = 1; k <= TMacroList::kMacros; ++k) {
        const QLineEdit* edit = ui.CmdEdits[size_t(k - 1)];
        const QString stored = edits.view == MacroView::Names ? list.CmdName(k) : list.CmdData(k);
        edits.texts << keepUnlessEdited(edit->text(), stored, edit->maxLength());
    }
    m_store.WriteListCmd(n, edits);
}

bool MacroPanel::SaveCmdConfig() {
    WriteListCmd(m_state.CurrentList);
    const QString error = m_store.save(m_cmdConfigPath).error;
    if (error.isEmpty())
        return true;
    m_modal.showMessage(error);
    return false;
}

void MacroPanel::ButtonCmdClick(int k) {
    const TMacroList& list = currentList();
    if (m_state.ModeWhenChoosing()) {
        m_transmitter.SendPortData(m_transmitter.encode(list.CmdData(k)),
                                   m_transmitter.encode(ui.AddStrCmd->text()), m_state.HexMode);
        ui.ButtonSend->setFocus();
        return;
    }
    ui.MainStrCmd->setText(list.CmdData(k));
    ui.MainStrCmd->setFocus();
}

void MacroPanel::ShowMacroHelp(int k) {
    const QStringList lines = currentList().CmdHelpLines(k);
    for (int j = 0; j < TMacroList::kHelpLines; ++j)
        ui.HelpLabels[size_t(j)]->setText(lines.value(j));
}

void MacroPanel::SaveEditTextCmd(int k, const QString& text) {
    m_editCmdIndex = k;
    if (view() == MacroView::Names)
        m_store.SetCmdName(m_state.CurrentList, k, text);
    else
        m_store.SetCmdData(m_state.CurrentList, k, text);
}

void MacroPanel::SetCmdName(int list, int k, const QString& text) {
    m_store.SetCmdName(list, k, text);
}

void MacroPanel::SetCmdData(int list, int k, const QString& text) {
    m_store.SetCmdData(list, k, text);
}

void MacroPanel::enableListButtons() {
    ui.ListDec->setEnabled(m_state.CurrentList > 1);
    ui.ListInc->setEnabled(m_state.CurrentList < MacroStore::kLists);
}

void MacroPanel::ListIncClick() {
    ui.ListDec->setEnabled(true);
    if (editorMode())
        WriteListCmd(m_state.CurrentList);
    if (m_state.CurrentList >= MacroStore::kLists)
        return;
    ReadListCmd(++m_state.CurrentList);
    if (m_state.CurrentList == MacroStore::kLists)
        ui.ListInc->setEnabled(false);
}

void MacroPanel::ListDecClick() {
    ui.ListInc->setEnabled(true);
    if (editorMode())
        WriteListCmd(m_state.CurrentList);
    if (m_state.CurrentList <= 1)
        return;
    ReadListCmd(--m_state.CurrentList);
    if (m_state.CurrentList == 1)
        ui.ListDec->setEnabled(false);
}

void MacroPanel::CBListsChange(int index) {
    if (index < 0)
        return;
    m_state.CurrentList = index + 1;
    ReadListCmd(m_state.CurrentList);
    enableListButtons();
}

void MacroPanel::CBListsDblClick() {
    ui.CBLists->hide();
    ui.STListName->setText(currentList().ListName());
    ui.STListName->show();
}

void MacroPanel::STListNameDblClick() {
    if (m_state.CmdFileMode)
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
    setViewLimit(kNameEditLimit);
    ReadListCmd(m_state.CurrentList);
}

void MacroPanel::RbDataClick() {
    setViewLimit(kCommandEditLimit);
    ReadListCmd(m_state.CurrentList);
}

void MacroPanel::AsciiSelect() {
    currentList().setHex(false);
    m_state.HexMode = false;
    ui.RBASCII->setChecked(true);
}

void MacroPanel::HexSelect() {
    currentList().setHex(true);
    m_state.HexMode = true;
    ui.RBHEX->setChecked(true);
}

bool MacroPanel::isSecondClickOnSelector(QEvent* event) const {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    if (!m_selectorPress.isValid() ||
        m_selectorPress.elapsed() > QApplication::doubleClickInterval())
        return false;
    const QPointF moved = static_cast<QMouseEvent*>(event)->globalPosition() - m_selectorPressAt;
    return moved.manhattanLength() <= QApplication::startDragDistance();
}

bool MacroPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ui.CBLists->view()->viewport()) {
        if (!isSecondClickOnSelector(event))
            return false;
        ui.CBLists->hidePopup();
        CBListsDblClick();
        return true;
    }
    if (watched == ui.CBLists && type == QEvent::MouseButtonPress) {
        m_selectorPress.start();
        m_selectorPressAt = static_cast<QMouseEvent*>(event)->globalPosition();
        return false;
    }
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
    if (type == QEvent::MouseMove || (type == QEvent::FocusIn && qobject_cast<QLineEdit*>(watched)))
        ShowMacroHelp(tagOf(watched));
    return false;
}
