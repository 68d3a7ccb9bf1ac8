/*
 * Handles navigation in the command list window: paging and picking the shown list, editing its
 * name, switching its data mode, the cyclic and all-lists switches, and the first/last list range.
 * Most handlers hide the group popup first, change CmdListStore or CmdListEngine, then redraw
 * through CmdListView. A handler that changes the shown list by paging or by number also tells
 * CmdListSender. Keys, focus loss and double-clicks on the edits arrive through attachLineEvents;
 * as the digit filters show, a keyPress result of true stops the key.
 */
#include "cmdlist/CmdListNavigator.h"

#include "cmdlist/CmdListControls.h"
#include "cmdlist/CmdListSender.h"
#include "cmdlist/CmdListView.h"
#include "cmdlist/ICmdListHost.h"
#include "cmdlist/LineEvents.h"
#include "core/CmdListEngine.h"
#include "core/CmdListInput.h"
#include "core/CmdListStore.h"
#include "ui/Colours.h"
#include "ui/IModalHost.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kListDigitsBefore = 3;
// ESC as a character, as the keyPress handlers receive it.
constexpr QChar kEscape(0x1b);
} // namespace

CmdListNavigator::CmdListNavigator(CmdListControls& controls, CmdListView& view,
                                   CmdListStore& store, CmdListEngine& engine,
                                   CmdListSender& sender, ICmdListHost& host, QObject* parent)
    : QObject(parent), ui(controls), m_view(view), m_store(store), m_engine(engine),
      m_sender(sender), m_host(host) {
    connect(ui.ListPrev, &QPushButton::clicked, this, &CmdListNavigator::ListPrevClick);
    connect(ui.ListNext, &QPushButton::clicked, this, &CmdListNavigator::ListNextClick);
    connect(ui.btn1, &QPushButton::clicked, this, &CmdListNavigator::btn1Click);
    connect(ui.ListGroup, &QListWidget::itemDoubleClicked, this,
            &CmdListNavigator::ListGroupChoose);
    // toggled fires both for the button turned on and for the one turned off. Acting only on the
    // on edge keeps a single switch from running both handlers.
    connect(ui.RBASCII, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBASCIIClick();
    });
    connect(ui.RBHEX, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBHEXClick();
    });
    connect(ui.isRound, &QCheckBox::clicked, this, &CmdListNavigator::isRoundClick);
    connect(ui.isAllList, &QCheckBox::clicked, this, &CmdListNavigator::isAllListClick);
    // Typing makes the edit bold. A stored name or a rejected number turns it back to normal.
    for (QLineEdit* line : {ui.NumListEdit, ui.NameList})
        connect(line, &QLineEdit::textEdited, this, [line] { CmdListView::setBold(line, true); });
    // textChanged also fires on setText, so showRange and the range handlers hide the popup too.
    for (QLineEdit* line : {ui.LStart, ui.LEnd})
        connect(line, &QLineEdit::textChanged, this, [this] { m_view.hideGroup(); });
    attachLines();
}

void CmdListNavigator::attachLines() {
    // Enter loads the typed list. Any other key is stopped when acceptsDigitKey rejects it for the
    // current text length.
    attachLineEvents(ui.NumListEdit, {.keyPress = [this](QChar key) {
                         if (key == u'\r') {
                             NumListEditEnter();
                             return true;
                         }
                         return !CmdListInput::acceptsDigitKey(ui.NumListEdit->text().size(), key,
                                                               kListDigitsBefore);
                     }});
    attachLineEvents(ui.NameList, {.keyPress =
                                       [this](QChar key) {
                                           // Escape hides the popup but is not Enter, so it falls
                                           // through and returns false.
                                           if (key == kEscape)
                                               m_view.hideGroup();
                                           if (key != u'\r')
                                               return false;
                                           NameListStore();
                                           return true;
                                       },
                                   .keyRelease = [this](QKeyEvent* e) { NameListKeyUp(e); },
                                   .exit = [this] { NameListStore(); },
                                   .doubleClick = [this] { showGroup(false); }});
    // The popup's handler returns true for every key, acts only on Enter and Escape, and hides the
    // popup when focus leaves.
    attachLineEvents(ui.ListGroup, {.keyPress =
                                        [this](QChar key) {
                                            if (key == u'\r')
                                                ListGroupChoose();
                                            else if (key == kEscape)
                                                ListGroupEscape();
                                            return true;
                                        },
                                    .exit = [this] { m_view.hideGroup(); }});
    // Builds a key handler for a range edit. Enter runs the given action. A digit turns the
    // background yellow until Enter or leaving resets it to the window colour. The digit filter
    // works as it does for the list number.
    const auto rangeKeys = [](QLineEdit* line, std::function<void()> enter) {
        return [line, enter](QChar key) {
            if (key == u'\r') {
                enter();
                return true;
            }
            if (key.isDigit())
                Colours::setInputBackground(line, Colours::kYellow);
            return !CmdListInput::acceptsDigitKey(line->text().size(), key, kListDigitsBefore);
        };
    };
    attachLineEvents(ui.LStart, {.keyPress = rangeKeys(ui.LStart, [this] { LStartEnter(); }),
                                 .exit = [this] { LStartExit(); }});
    attachLineEvents(ui.LEnd, {.keyPress = rangeKeys(ui.LEnd, [this] { LEndEnter(); }),
                               .exit = [this] { LEndExit(); }});
}

// Wraps around: from list 1 it goes to list ListCount.
void CmdListNavigator::ListPrevClick() {
    m_view.hideGroup();
    const int shown = m_store.ShownList();
    m_store.setShownList(shown == 1 ? CmdListStore::ListCount : shown - 1);
    m_view.UpdateListCmd();
    // Paging passes true here, where a typed number passes false.
    m_sender.listChosen(true);
}

void CmdListNavigator::ListNextClick() {
    m_view.hideGroup();
    const int shown = m_store.ShownList();
    m_store.setShownList(shown == CmdListStore::ListCount ? 1 : shown + 1);
    m_view.UpdateListCmd();
    m_sender.listChosen(true);
}

void CmdListNavigator::NumListEditEnter() {
    m_view.hideGroup();
    // An empty field is refilled with the shown list, so Enter on an empty field reloads that
    // list.
    if (ui.NumListEdit->text().isEmpty())
        ui.NumListEdit->setText(QString::number(m_store.ShownList()));
    const QString typed = ui.NumListEdit->text();
    const std::optional<int> list = CmdListInput::wholeNumber(typed);
    // A non-number restores the shown list, clears the bold and reports the typed text.
    if (!list) {
        ui.NumListEdit->setText(QString::number(m_store.ShownList()));
        CmdListView::setBold(ui.NumListEdit, false);
        m_host.modal().showMessage(CmdListInput::notAWholeNumber(typed));
        return;
    }
    // A number outside the lists shows list 1.
    m_store.setShownList(*list);
    m_view.UpdateListCmd();
    m_sender.listChosen(false);
}

void CmdListNavigator::NameListStore() {
    CmdListView::setBold(ui.NameList, false);
    // The store is marked changed even when the text is the same as before.
    m_store.shown().setListName(ui.NameList->text());
    m_view.UpdListGroup();
    m_store.setStoreChanged();
}

// Only the Down key opens the popup; the popup is refilled first and then takes focus.
void CmdListNavigator::NameListKeyUp(QKeyEvent* event) {
    if (event->key() != Qt::Key_Down)
        return;
    m_view.UpdListGroup();
    showGroup(true);
}

void CmdListNavigator::showGroup(bool focus) {
    // Rows are 0-based and lists 1-based, so list 5 selects row 4.
    ui.ListGroup->setCurrentRow(m_store.ShownList() - 1);
    ui.ListGroup->show();
    ui.ListGroup->raise();
    // A double-click shows the popup without focus, so the name edit keeps it. Down and the arrow
    // button move focus to the popup.
    if (focus)
        ui.ListGroup->setFocus(Qt::OtherFocusReason);
}

void CmdListNavigator::btn1Click() {
    if (ui.ListGroup->isVisible())
        m_view.hideGroup();
    else
        showGroup(true);
}

void CmdListNavigator::ListGroupChoose() {
    const int line = ui.ListGroup->currentRow();
    m_view.hideGroup();
    // With no current row, or an unselected current item, the popup closes and the list stays.
    // currentItem is non-null whenever currentRow is 0 or more.
    if (line < 0 || !ui.ListGroup->currentItem()->isSelected())
        return;
    m_store.setShownList(line + 1);
    m_view.UpdateListCmd();
    ui.NameList->setFocus(Qt::OtherFocusReason);
}

void CmdListNavigator::ListGroupEscape() {
    m_view.hideGroup();
    ui.NameList->setFocus(Qt::OtherFocusReason);
}

void CmdListNavigator::setDataMode(int mode) {
    m_view.hideGroup();
    CmdList& list = m_store.shown();
    // Any real change is kept, also of a mode a damaged file held as another number.
    if (list.HexMode() != mode)
        m_store.setStoreChanged();
    list.setHexMode(mode);
}

void CmdListNavigator::RBASCIIClick() {
    // 0 is ASCII and 1 is HEX, the values that HexMode is compared with.
    setDataMode(0);
}

void CmdListNavigator::RBHEXClick() {
    setDataMode(1);
}

void CmdListNavigator::isRoundClick() {
    m_view.hideGroup();
    m_engine.isRoundClick(ui.isRound->isChecked());
}

void CmdListNavigator::isAllListClick() {
    m_view.hideGroup();
    m_engine.isAllListClick(ui.isAllList->isChecked());
    // The range edits follow the checkbox at once.
    showRange();
}

// Enables the range edits only while All Lists is checked and paints them with the form colour
// otherwise. It then reloads both edits from the store.
void CmdListNavigator::showRange() {
    const bool on = ui.isAllList->isChecked();
    for (QLineEdit* line : {ui.LStart, ui.LEnd}) {
        line->setEnabled(on);
        Colours::setInputBackground(line,
                                    on ? CmdListView::windowColour() : CmdListView::formColour());
    }
    ui.LStart->setText(QString::number(m_store.FirstList()));
    ui.LEnd->setText(QString::number(m_store.LastList()));
}

// Returns the typed value, or nullopt after restoring current and reporting the text. An empty
// edit is first refilled with current, so Enter on an empty edit re-applies the stored value.
std::optional<int> CmdListNavigator::rangeValue(QLineEdit* line, int current) {
    if (line->text().isEmpty())
        line->setText(QString::number(current));
    const QString typed = line->text();
    const std::optional<int> value = CmdListInput::wholeNumber(typed);
    if (!value) {
        line->setText(QString::number(current));
        Colours::setInputBackground(line, CmdListView::windowColour());
        m_host.modal().showMessage(CmdListInput::notAWholeNumber(typed));
    }
    return value;
}

void CmdListNavigator::LStartEnter() {
    const std::optional<int> value = rangeValue(ui.LStart, m_store.FirstList());
    if (!value)
        return;
    // The edit shows the value setFirstList returns, not the typed one.
    ui.LStart->setText(QString::number(m_store.setFirstList(*value)));
    Colours::setInputBackground(ui.LStart, CmdListView::windowColour());
}

void CmdListNavigator::LEndEnter() {
    const std::optional<int> value = rangeValue(ui.LEnd, m_store.LastList());
    if (!value)
        return;
    // As for the start: the edit shows what setLastList returns.
    ui.LEnd->setText(QString::number(m_store.setLastList(*value)));
    Colours::setInputBackground(ui.LEnd, CmdListView::windowColour());
}

// Leaving the edit drops an uncommitted entry: the stored first list comes back and the yellow
// clears.
void CmdListNavigator::LStartExit() {
    ui.LStart->setText(QString::number(m_store.FirstList()));
    Colours::setInputBackground(ui.LStart, CmdListView::windowColour());
}

void CmdListNavigator::LEndExit() {
    ui.LEnd->setText(QString::number(m_store.LastList()));
    Colours::setInputBackground(ui.LEnd, CmdListView::windowColour());
}
