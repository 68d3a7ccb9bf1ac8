/*
 * Builds the macro grid's widgets on the panel at fixed design places shifted by a left edge, and
 * reshapes them when the panel's width changes. The constructor stacks widgets that share a place:
 * the selector, the name label and the name edit line share one rectangle, and each hidden edit
 * line lies in its button's cell. showCommandFile and hideCommandFile swap the selector for the
 * name label. followWidth stores the extra width in m_dw, which fitListName reads, so the label's
 * width depends on the last followWidth and on whether a command file is shown.
 */
#include "macros/MacroGrid.h"

#include "ui/CaptionFit.h"
#include "ui/Colours.h"
#include "ui/HelpHover.h"
#include "ui/WidgetFactory.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kGridTop = 64;
constexpr int kGridShares = 7; // five columns take one share each, the last takes two
constexpr int kGridColumns = 6;
constexpr int kGridRows = 8;
constexpr int kListBarWidth = 289;
constexpr int kEditorLeft = 668;
// The command file button's left edge (transmit/CommandFilePanel.cpp) and OpenLog's width
// (receive/LogFileLine.cpp), design places of other panels that the list name and the
// editor's hint leave room for.
constexpr int kFileButtonLeft = 564;
constexpr int kOpenLogWidth = 53;
const QString kListNameHint = QStringLiteral("Список откроется по двойному клику");

QFont sizedBold(const QFont& base, int pixelSize) {
    QFont f = base;
    f.setBold(true);
    f.setPixelSize(pixelSize);
    return f;
}

// Cells run down a column first: k 0..7 fill column 0, and k = 9 is column 1, row 1, at (left +
// 88, 88). The width of 89 against a step of 88, and the height of 25 against a step of 24, make
// neighbouring cells share a one-pixel border; the sixth column is 201 wide.
QRect cell(int left, int k) {
    const int column = k / kGridRows;
    const int row = k % kGridRows;
    return QRect(left + 88 * column, kGridTop + 24 * row, column == 5 ? 201 : 89, 25);
}

} // namespace

MacroGrid::MacroGrid(QWidget* p, int left) : QObject(p), m_left(left) {
    // CBLists, STListName and ListNameEDT take the same rectangle; only one of them is visible at
    // a time.
    CBLists = place<QComboBox>(p, "CBLists", QRect(left, 32, kListBarWidth, 28),
                               "Можно дважды кликнуть мышкой");
    CBLists->setFont(sizedBold(CBLists->font(), 20));
    STListName = place<QLabel>(p, "STListName", QRect(left, 32, kListBarWidth, 28), kListNameHint);
    STListName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    STListName->setFont(sizedBold(STListName->font(), 24));
    STListName->setVisible(false);
    ListNameEDT = place<QLineEdit>(p, "ListNameEDT", QRect(left, 32, kListBarWidth, 28));
    ListNameEDT->setMaxLength(150);
    ListNameEDT->setFont(sizedBold(ListNameEDT->font(), 20));
    ListNameEDT->setVisible(false);
    RBName = placeText<QRadioButton>(p, "RBName", "Name", QRect(300, 30, 94, 16));
    RBName->setChecked(true);
    RbData = placeText<QRadioButton>(p, "RbData", "Command", QRect(300, 46, 94, 16));
    ListDec =
        placeText<QPushButton>(p, "ListDec", "<<<<<", QRect(396, 32, 80, 28), "Предыдущий список");
    ListDec->setEnabled(false);
    ListInc =
        placeText<QPushButton>(p, "ListInc", ">>>>>", QRect(480, 32, 80, 28), "Следующий список");
    for (QPushButton* b : {ListDec, ListInc})
        b->setFont(sizedBold(b->font(), 19));
    // SaveF takes ListDec's place and starts hidden.
    SaveF = placeText<QPushButton>(p, "SaveF", "Сохранить", QRect(396, 32, 80, 28),
                                   "Сохранить все изменения в файл");
    SaveF->setVisible(false);
    DelList = placeText<QPushButton>(p, "DelList", "Clear", QRect(kFileButtonLeft, 32, 85, 28),
                                     "Очистить весь список команд");
    DelList->setVisible(false);
    for (int k = 0; k < kMacros; ++k) {
        const QByteArray buttonName = "Button" + QByteArray::number(k + 1);
        const QByteArray editName = "Edit" + QByteArray::number(k + 1);
        CmdButtons[size_t(k)] = place<QPushButton>(p, buttonName.constData(), cell(left, k));
        // The 1-based macro number, which MacroPanel reads back from the widget to know which
        // macro a click, edit or hover belongs to.
        CmdButtons[size_t(k)]->setProperty("tag", k + 1);
        CmdEdits[size_t(k)] = place<QLineEdit>(p, editName.constData(), cell(left, k));
        CmdEdits[size_t(k)]->setProperty("tag", k + 1);
        CmdEdits[size_t(k)]->setVisible(false);
    }
    StaticText1 = placeText<QLabel>(
        p, "StaticText1", "Double click on the command will open the full macro editing window",
        QRect(left, 266, 586, 22));
    StaticText1->setAutoFillBackground(true);
    QPalette yellow = StaticText1->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    StaticText1->setPalette(yellow);
    StaticText1->setVisible(false);
    EditAllCmd = placeText<QPushButton>(p, "EditAllCmd", "Editor", QRect(kEditorLeft, 258, 86, 28));
    for (QWidget* w : {EditAllCmd, DelList, ListInc, ListDec})
        HelpHover::clearsHelp(w);
    CaptionFit::fit(EditAllCmd, {QStringLiteral("Editor"), QStringLiteral("Exit editor")});
    // The radio buttons share a parent, so they are exclusive; RBName's toggled state is true when
    // Name becomes checked and false when Command takes the check.
    connect(RBName, &QRadioButton::toggled, this, &MacroGrid::viewChanged);
}

bool MacroGrid::viewByName() const {
    return RBName->isChecked();
}

void MacroGrid::setViewByName(bool byName) {
    (byName ? RBName : RbData)->setChecked(true);
}

void MacroGrid::showCommandFile(const QString& title) {
    m_commandFileShown = true;
    CBLists->hide();
    STListName->setToolTip(QString());
    ListInc->hide();
    ListDec->hide();
    // Called after the flag is set, so the label takes the command file's width.
    fitListName();
    STListName->setText(title);
    STListName->show();
    EditAllCmd->hide();
    RBName->hide();
    RbData->hide();
}

void MacroGrid::hideCommandFile() {
    m_commandFileShown = false;
    STListName->setToolTip(kListNameHint);
    // Called after the flag is cleared, so the label goes back to the list bar's width.
    fitListName();
    ListInc->show();
    ListDec->show();
    STListName->hide();
    EditAllCmd->show();
    CBLists->show();
    RBName->show();
    RbData->show();
}

// A command file's name reaches towards the file button while it is shown.
void MacroGrid::fitListName() {
    // For example, with m_left 10 and m_dw 30, a shown command file gives 10 + 564 + 30 − 20 =
    // 584, otherwise 289 + 30 = 319.
    const int width =
        m_commandFileShown ? m_left + kFileButtonLeft + m_dw - 20 : kListBarWidth + m_dw;
    STListName->resize(width, STListName->height());
}

void MacroGrid::setStartBackground(const QColor& colour) {
    Colours::setInputBackground(CBLists, colour);
}

void MacroGrid::followWidth(int dw) {
    m_dw = dw;
    // The three list bar widgets keep their left edge and grow by dw.
    for (QWidget* w : {static_cast<QWidget*>(CBLists), static_cast<QWidget*>(STListName),
                       static_cast<QWidget*>(ListNameEDT)})
        w->setGeometry(m_left, w->y(), kListBarWidth + dw, w->height());
    const std::pair<QWidget*, int> moving[] = {
        {RBName, 300},
        {RbData, 300},
        {ListDec, 396},
        {SaveF, 396},
        {ListInc, 480},
        {DelList, kFileButtonLeft},
        {EditAllCmd, kEditorLeft},
    };
    // Each keeps its design left edge plus dw, so it stays the same distance from the right edge.
    for (const auto& [w, left] : moving)
        w->move(left + dw, w->y());

    // For example, dw = 70 gives share 10: column c moves right by 10·c, columns 0..4 widen by 10
    // and the last by 20, using all 70. dw = −10 gives share −1.
    const int share = dw / kGridShares; // truncated toward zero, also when narrower
    for (int c = 0; c < kGridColumns; ++c) {
        const int extra = c == kGridColumns - 1 ? 2 * share : share;
        for (int r = 0; r < kGridRows; ++r) {
            // The same column-major index as cell(), so k matches the button's tag minus one.
            const int k = c * kGridRows + r;
            const QRect d = cell(m_left, k);
            QPushButton* button = CmdButtons[size_t(k)];
            button->setGeometry(d.x() + c * share, button->y(), d.width() + extra,
                                button->height());
            QLineEdit* edit = CmdEdits[size_t(k)];
            // Set after the button, so the edit line stays exactly over it.
            edit->setGeometry(button->x(), edit->y(), button->width(), edit->height());
        }
    }
    // Index 40 is the first button of the last column (column 5, row 0); the hint ends
    // kOpenLogWidth + 2 pixels short of that button's right edge.
    const QPushButton* b41 = CmdButtons[40];
    StaticText1->setGeometry(m_left, StaticText1->y(), b41->x() + b41->width() - kOpenLogWidth - 2,
                             StaticText1->height());
    // Without a command file, the loop above has already given the label the list bar's width.
    if (m_commandFileShown)
        fitListName();
}
