/*
 * Builds the command list window's controls by hand at fixed pixel positions and stores each
 * pointer in a CmdListControls. The top line holds the list number, the name and the paging
 * buttons. Then come 32 rows, each with an enable box, command, tail and pause edits and a send
 * button. The bottom holds the sending and data mode groups, the apply-to-all edits and the status
 * line. The group list and the countdown edit are built hidden over the rows and raised last.
 */
#include "cmdlist/CmdListControls.h"

#include "ui/WidgetFactory.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Row r starts at y = 32 + 20*(r-1), so row 1 is at 32 and row 32 at 652.
constexpr int kFirstRowTop = 32;
constexpr int kRowStep = 20;
// A line is 19 high in a 20 pixel step, which leaves one pixel between rows.
constexpr int kLineHeight = 19;
// The columns leave 2 pixel gaps. The command column ends at 22+429=451, the tail column runs
// 453..578, the pause column 580..633 and the send column 635..725.
constexpr int kCmdLeft = 22;
constexpr int kCmdWidth = 429;
constexpr int kTailLeft = 453;
constexpr int kTailWidth = 125;
constexpr int kPauseLeft = 580;
constexpr int kPauseWidth = 53;
constexpr int kSendLeft = 635;
constexpr int kSendWidth = 90;
// The bottom controls start 4 pixels below the last row's step: 32 + 32*20 + 4 = 676.
constexpr int kBottomTop = kFirstRowTop + CmdListControls::Rows * kRowStep + 4;

// Joins a Latin-1 prefix and a number into an object name, so "Edit" and 33 give "Edit33".
QString numbered(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

// Creates a row control named prefix+number and stores its row in the property "Tag". The number
// and the row differ only for the tail and pause edits.
template <class W>
W* rowControl(QWidget* window, const char* prefix, int number, int row, const QRect& rect) {
    auto* w = new W(window);
    w->setObjectName(numbered(prefix, number));
    w->setGeometry(rect);
    w->setProperty("Tag", row);
    return w;
}

// Bolds the widget's font and, when asked, enlarges it. The size grows only for a font set in
// pixels, because pixelSize() is -1 for a point-sized font; such a font is only bolded.
void bold(QWidget* w, int extraPixels = 0) {
    QFont f = w->font();
    f.setBold(true);
    if (extraPixels && f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() + extraPixels);
    w->setFont(f);
}

QLineEdit* line(QWidget* parent, const char* name, const QString& text, const QRect& rect) {
    auto* e = placeText<QLineEdit>(parent, name, text, rect);
    e->setFrame(true);
    return e;
}

void buildTopLine(QWidget* window, CmdListControls& ui) {
    ui.CheckBox33 =
        placeText<QCheckBox>(window, "CheckBox33", QStringLiteral("Выбрать/очистить все"),
                             QRect(4, 6, 17, 17), QStringLiteral("Выбрать/очистить все"));
    // NumListEdit is 36 wide plus a 2 pixel gap, which puts NameList at x 60. NameList ends at
    // 581, and the arrow button sits at 583 just right of it.
    ui.NumListEdit = line(window, "NumListEdit", QStringLiteral("1"), QRect(kCmdLeft, 5, 36, 21));
    ui.NameList = place<QLineEdit>(
        window, "NameList", QRect(kCmdLeft + 38, 5, 521, 21),
        QStringLiteral("Double click or down arrow opens the list of command groups"));
    ui.btn1 = placeText<QPushButton>(window, "btn1", QStringLiteral("↓"),
                                     QRect(kCmdLeft + 561, 5, 22, 21));
    ui.ListPrev =
        placeText<QPushButton>(window, "ListPrev", QStringLiteral("<<<"), QRect(607, 4, 58, 23));
    ui.ListNext =
        placeText<QPushButton>(window, "ListNext", QStringLiteral(">>>"), QRect(667, 4, 58, 23));
    bold(ui.ListPrev);
    bold(ui.ListNext);
}

void buildRows(QWidget* window, CmdListControls& ui) {
    // Rows run from 1 to 32, so the object names and tags match the 1-based row numbers the
    // accessors take.
    for (int r = 1; r <= CmdListControls::Rows; ++r) {
        const int top = kFirstRowTop + kRowStep * (r - 1);
        const std::size_t i = std::size_t(r - 1);
        ui.EnableBoxes[i] =
            rowControl<QCheckBox>(window, "CheckBox", r, r, QRect(4, top + 1, 17, 17));
        ui.CmdEdits[i] = rowControl<QLineEdit>(window, "Edit", r, r,
                                               QRect(kCmdLeft, top, kCmdWidth, kLineHeight));
        // The tail and pause edits share the "Edit" prefix with the command edits, offset by 32
        // and 64. Row 1 gives Edit1, Edit33 and Edit65.
        ui.TailEdits[i] = rowControl<QLineEdit>(window, "Edit", 32 + r, r,
                                                QRect(kTailLeft, top, kTailWidth, kLineHeight));
        ui.PauseEdits[i] = rowControl<QLineEdit>(window, "Edit", 64 + r, r,
                                                 QRect(kPauseLeft, top, kPauseWidth, kLineHeight));
        ui.SendButtons[i] = rowControl<QPushButton>(window, "Button", r, r,
                                                    QRect(kSendLeft, top, kSendWidth, kLineHeight));
        ui.SendButtons[i]->setText(QStringLiteral(">>>"));
        bold(ui.SendButtons[i]);
    }
    // Only row 1's pause edit gets the tooltip.
    ui.PauseEdit(1)->setToolTip(QStringLiteral("Pause after sending command, ms"));

    // The group list covers the command and tail columns (429+2+125 = 556 wide) over all 32 rows
    // (640 high).
    ui.ListGroup = place<QListWidget>(
        window, "ListGroup",
        QRect(kCmdLeft, kFirstRowTop, kCmdWidth + 2 + kTailWidth, 32 * kRowStep));
    bold(ui.ListGroup);
    // Its background takes the tooltip base colour of its own palette.
    QPalette pale = ui.ListGroup->palette();
    pale.setColor(QPalette::Base, pale.color(QPalette::ToolTipBase));
    ui.ListGroup->setPalette(pale);
    ui.ListGroup->hide();

    // The countdown edit takes row 1's pause cell and is yellow and hidden.
    ui.Timeout = place<QLineEdit>(window, "Timeout",
                                  QRect(kPauseLeft, kFirstRowTop, kPauseWidth, kLineHeight));
    bold(ui.Timeout);
    QPalette yellow = ui.Timeout->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    ui.Timeout->setPalette(yellow);
    ui.Timeout->hide();
}

void buildBottom(QWidget* window, CmdListControls& ui) {
    // Both group boxes sit 2 pixels above the bottom line (y 674), side by side at x 4..348 and
    // 350..451.
    ui.GroupBox1 = place<QGroupBox>(window, "GroupBox1", QRect(4, kBottomTop - 2, 344, 50));
    ui.GroupBox1->setTitle(QStringLiteral("SendingMode"));
    QWidget* g1 = ui.GroupBox1;
    ui.RBModeManual =
        placeText<QRadioButton>(g1, "RBModeManual", QStringLiteral("Manual"), QRect(8, 22, 64, 19));
    ui.RBModeAuto =
        placeText<QRadioButton>(g1, "RBModeAuto", QStringLiteral("Auto"), QRect(72, 22, 52, 19));
    // Manual sending and ASCII data are the checked defaults.
    ui.RBModeManual->setChecked(true);
    ui.isRound =
        placeText<QCheckBox>(g1, "isRound", QStringLiteral("Cyclic"), QRect(126, 22, 62, 19));
    ui.isAllList =
        placeText<QCheckBox>(g1, "isAllList", QStringLiteral("All Lists:"), QRect(190, 22, 74, 19));
    ui.LStart = line(g1, "LStart", QStringLiteral("1"), QRect(264, 21, 32, 21));
    ui.Label1 = placeText<QLabel>(g1, "Label1", QStringLiteral("-"), QRect(298, 23, 8, 17));
    ui.LEnd = line(g1, "LEnd", QStringLiteral("100"), QRect(306, 21, 32, 21));

    ui.GroupBox2 = place<QGroupBox>(window, "GroupBox2", QRect(350, kBottomTop - 2, 101, 50));
    ui.GroupBox2->setTitle(QStringLiteral("DataMode(Send)"));
    ui.RBASCII = placeText<QRadioButton>(ui.GroupBox2, "RBASCII", QStringLiteral("ASCII"),
                                         QRect(6, 22, 48, 19));
    ui.RBHEX = placeText<QRadioButton>(ui.GroupBox2, "RBHEX", QStringLiteral("HEX"),
                                       QRect(56, 22, 43, 19));
    ui.RBASCII->setChecked(true);

    // The all-rows tail and timeout edits sit under their columns, preset to "$0D" and "1000".
    // Their buttons are placed 23 pixels lower.
    ui.EditTailAll = line(window, "EditTailAll", QStringLiteral("$0D"),
                          QRect(kTailLeft, kBottomTop, kTailWidth, 21));
    ui.BTTail = placeText<QPushButton>(window, "BTTail", QStringLiteral("Tail for All"),
                                       QRect(kTailLeft, kBottomTop + 23, kTailWidth, 23));
    ui.EditTOAll = line(window, "EditTOAll", QStringLiteral("1000"),
                        QRect(kPauseLeft, kBottomTop, kPauseWidth, 21));
    ui.BT_TO = placeText<QPushButton>(window, "BT_TO", QStringLiteral("TO for All"),
                                      QRect(kPauseLeft - 4, kBottomTop + 23, kPauseWidth + 8, 23));
    // The big send button spans both bottom lines (46 high). Its font grows by 6 pixels only when
    // the font is pixel-sized.
    ui.Button33 = placeText<QPushButton>(window, "Button33", QStringLiteral(">"),
                                         QRect(kSendLeft, kBottomTop, kSendWidth, 46));
    bold(ui.Button33, 6);

    // The status line and its reset button sit at fixed y values (730 and 728) near the foot of
    // the area, not relative to the rows.
    ui.StatText = place<QLabel>(window, "StatText", QRect(4, 730, 630, 19));
    ui.StatText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ui.BTResetStat = placeText<QPushButton>(window, "BTResetStat", QStringLiteral("ResCnt"),
                                            QRect(kSendLeft, 728, kSendWidth, 22));
}

} // namespace

// Later siblings draw on top, so the two hidden overlays are raised after everything else to stay
// above the rows and bottom controls built before them.
void buildCmdListControls(QWidget* window, CmdListControls& ui) {
    buildTopLine(window, ui);
    buildRows(window, ui);
    buildBottom(window, ui);
    // The group list and the countdown lie over the rows.
    ui.ListGroup->raise();
    ui.Timeout->raise();
}
