// The bottom panel: console and tail lines, macro grid and list controls,
// help labels with the statistics panel over them, counters and file controls.
#include "core/FileSender.h"
#include "ui/MainControls.h"
#include "ui/WidgetFactory.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace {

// Left and top of the macro grid; the console line, list bar, lists and labels align to kGridLeft.
constexpr int kGridLeft = 8;
constexpr int kGridTop = 64;
// QLineEdit's own ceiling: its length is an int.
constexpr int kUnlimitedLine = std::numeric_limits<int>::max();

// Returns a bold copy of the font sized in pixels rather than points.
QFont sizedBold(const QFont& base, int pixelSize) {
    QFont f = base;
    f.setBold(true);
    f.setPixelSize(pixelSize);
    return f;
}

void buildConsoleRow(QFrame* p, MainControls& ui) {
    // The console row runs along the top of the panel, with the suffix line and the send button to
    // the right of the command line.
    ui.MainStrCmd = place<QLineEdit>(p, "MainStrCmd", QRect(kGridLeft, 4, 641, 24));
    // Neither line has a length limit of its own: a pasted firmware line or a long frame
    // must not be cut at the edit line's default of 32767 characters without a word.
    ui.MainStrCmd->setMaxLength(kUnlimitedLine);
    ui.LPlus = placeText<QLabel>(p, "LPlus", "+", QRect(652, 0, 14, 30));
    ui.LPlus->setFont(sizedBold(ui.LPlus->font(), 22));
    ui.AddStrCmd = placeText<QLineEdit>(
        p, "AddStrCmd", "$0D", QRect(668, 4, 176, 24),
        "Example: $0D$0A, *[XOR_8 (1..n)]$0D$0A. The list of algorithms for the counting of the "
        "control sum is controlled by pressing the \"Down arrow\".");
    ui.AddStrCmd->setMaxLength(kUnlimitedLine);
    ui.ButtonSend = placeText<QPushButton>(p, "ButtonSend", "Send Cmd", QRect(848, 4, 64, 24));
    ui.Str2 = place<QLabel>(p, "Str2", QRect(916, 6, 16, 20));
    ui.StaticText3 = placeText<QLabel>(p, "StaticText3", "TX: 0 RX: 0", QRect(668, 33, 261, 18));
    ui.BTResetCnt = placeText<QPushButton>(p, "BTResetCnt", "R", QRect(908, 32, 22, 20));
}

void buildListBar(QFrame* p, MainControls& ui) {
    // The combo box, the name label and the name editor are stacked in one place, and only the
    // combo box starts visible.
    ui.CBLists = place<QComboBox>(p, "CBLists", QRect(kGridLeft, 32, 289, 28),
                                  "Можно дважды кликнуть мышкой");
    ui.CBLists->setFont(sizedBold(ui.CBLists->font(), 20));
    ui.STListName = place<QLabel>(p, "STListName", QRect(kGridLeft, 32, 289, 28),
                                  "Список откроется по двойному клику");
    ui.STListName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ui.STListName->setFont(sizedBold(ui.STListName->font(), 24));
    ui.STListName->setVisible(false);
    ui.ListNameEDT = place<QLineEdit>(p, "ListNameEDT", QRect(kGridLeft, 32, 289, 28));
    ui.ListNameEDT->setMaxLength(150);
    ui.ListNameEDT->setFont(sizedBold(ui.ListNameEDT->font(), 20));
    ui.ListNameEDT->setVisible(false);
    ui.RBName = placeText<QRadioButton>(p, "RBName", "Name", QRect(300, 30, 94, 16));
    ui.RBName->setChecked(true);
    ui.RbData = placeText<QRadioButton>(p, "RbData", "Command", QRect(300, 46, 94, 16));
    ui.ListDec =
        placeText<QPushButton>(p, "ListDec", "<<<<<", QRect(396, 32, 80, 28), "Предыдущий список");
    ui.ListDec->setEnabled(false);
    ui.ListInc =
        placeText<QPushButton>(p, "ListInc", ">>>>>", QRect(480, 32, 80, 28), "Следующий список");
    for (QPushButton* b : {ui.ListDec, ui.ListInc})
        b->setFont(sizedBold(b->font(), 19));
    // SaveF lies exactly on ListDec and DelList on ButtonReadFile; both start hidden.
    ui.SaveF = placeText<QPushButton>(p, "SaveF", "Сохранить", QRect(396, 32, 80, 28),
                                      "Сохранить все изменения в файл");
    ui.SaveF->setVisible(false);
    ui.ButtonReadFile =
        placeText<QPushButton>(p, "ButtonReadFile", "Command file", QRect(564, 32, 85, 28));
    ui.DelList = placeText<QPushButton>(p, "DelList", "Clear", QRect(564, 32, 85, 28),
                                        "Очистить весь список команд");
    ui.DelList->setVisible(false);
}

void buildMacroGrid(QFrame* p, MainControls& ui) {
    // Forty-eight cells in six columns of eight, filled down each column: k = 13 is column 1, row
    // 5, at (96, 184). Columns step 88 pixels while most cells are 89 wide, so neighbours overlap
    // by a pixel; column 5 is 201 wide.
    for (int k = 0; k < 48; ++k) {
        const int column = k / 8;
        const int row = k % 8;
        const QRect rect(kGridLeft + 88 * column, kGridTop + 24 * row, column == 5 ? 201 : 89, 25);
        const QByteArray buttonName = "Button" + QByteArray::number(k + 1);
        const QByteArray editName = "Edit" + QByteArray::number(k + 1);
        // Each button and its edit line share a rectangle and carry tag k+1, the number in their
        // object names; the edit lines start hidden.
        ui.CmdButtons[size_t(k)] = place<QPushButton>(p, buttonName.constData(), rect);
        ui.CmdButtons[size_t(k)]->setProperty("tag", k + 1);
        ui.CmdEdits[size_t(k)] = place<QLineEdit>(p, editName.constData(), rect);
        ui.CmdEdits[size_t(k)]->setProperty("tag", k + 1);
        ui.CmdEdits[size_t(k)]->setVisible(false);
    }
    // Both lists cover the grid and start hidden; FastOldCmd also reaches up over the list bar
    // from y = 30.
    ui.OldCmdList = place<QListWidget>(p, "OldCmdList", QRect(kGridLeft, kGridTop, 641, 193));
    ui.OldCmdList->setVisible(false);
    ui.FastOldCmd = place<QListWidget>(p, "FastOldCmd", QRect(kGridLeft, 30, 641, 226));
    ui.FastOldCmd->setVisible(false);
    ui.STLog =
        placeText<QLabel>(p, "STLog", "Log file is not written", QRect(kGridLeft, 266, 641, 22));
    ui.StaticText1 = placeText<QLabel>(
        p, "StaticText1", "Double click on the command will open the full macro editing window",
        QRect(kGridLeft, 266, 586, 22));
    // Without auto-fill the yellow Window colour would not be painted. The label lies over most of
    // STLog and starts hidden.
    ui.StaticText1->setAutoFillBackground(true);
    QPalette yellow = ui.StaticText1->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    ui.StaticText1->setPalette(yellow);
    ui.StaticText1->setVisible(false);
    ui.OpenLogBT =
        placeText<QPushButton>(p, "OpenLogBT", "OpenLog", QRect(596, 264, 53, 26), "Open Log File");
}

void buildHelpColumn(QFrame* p, MainControls& ui) {
    constexpr int top = 56;
    // Twelve 17-pixel labels stepped 16 apart, each overlapping the next by a pixel, run from y =
    // 56 to 249. Auto-fill makes their cream Window colour show.
    for (int j = 0; j < 12; ++j) {
        const QByteArray name = "STH" + QByteArray::number(j + 1);
        QLabel* label = place<QLabel>(p, name.constData(), QRect(668, top + 16 * j, 261, 17));
        label->setProperty("tag", j + 1);
        label->setAutoFillBackground(true);
        QPalette cream = label->palette();
        cream.setColor(QPalette::Window, QColor(255, 251, 240));
        label->setPalette(cream);
        ui.HelpLabels[size_t(j)] = label;
    }
    // The first help label is bold and centred.
    QFont bold = ui.HelpLabels[0]->font();
    bold.setBold(true);
    ui.HelpLabels[0]->setFont(bold);
    ui.HelpLabels[0]->setAlignment(Qt::AlignCenter);

    // PStats is 193 high, ending at y = 249 like the last help label. Being created after the
    // labels and filling its background, it covers them when shown.
    QFrame* s = ui.PStats = place<QFrame>(p, "PStats", QRect(668, top, 261, 193));
    s->setFrameShape(QFrame::StyledPanel);
    s->setAutoFillBackground(true);
    ui.LSend = placeText<QLabel>(s, "LSend", "Send: 0", QRect(6, 6, 120, 17),
                                 "Число отправленных пакетов с учётом настроек фильтра");
    ui.LRead = placeText<QLabel>(s, "LRead", "Read: 0", QRect(6, 24, 120, 17),
                                 "Число принятых пакетов с учётом настроек фильтра");
    ui.MinTimeWait = placeText<QLabel>(s, "MinTimeWait", "MIN_T_W:  NA", QRect(130, 6, 124, 17),
                                       "Минимальное время между принятыми пакетами");
    ui.MaxTimeWait = placeText<QLabel>(s, "MaxTimeWait", "MAX_T_W: NA", QRect(130, 24, 124, 17),
                                       "Максимальное время между принятыми пакетами");
    // Lamps sit 36 pixels apart and are named Lamp plus the signal name; ModemLamps keeps the
    // order CTS, DSR, DCD, RI.
    const char* lamps[] = {"CTS", "DSR", "DCD", "RI"};
    for (size_t i = 0; i < ui.ModemLamps.size(); ++i) {
        const QByteArray name = QByteArray("Lamp") + lamps[i];
        QLabel* lamp = placeText<QLabel>(s, name.constData(), QString::fromLatin1(lamps[i]),
                                         QRect(6 + 36 * int(i), 46, 32, 16));
        lamp->setAlignment(Qt::AlignCenter);
        lamp->setFrameShape(QFrame::Box);
        lamp->setAccessibleName(QString::fromLatin1(lamps[i]));
        ui.ModemLamps[i] = lamp;
    }
    ui.BTClrStat =
        placeText<QPushButton>(s, "BTClrStat", "R", QRect(232, 44, 22, 20), "Обнулить статистику");
    // The progress label and Button49 take their first captions from FileSender's constants.
    ui.SendFileLavel =
        placeText<QLabel>(s, "SendFileLavel", QString::fromLatin1(FileSender::InitialProgress),
                          QRect(6, 70, 248, 17));
    ui.FileNameMemo = place<QPlainTextEdit>(s, "FileNameMemo", QRect(6, 90, 248, 96));
    ui.FileNameMemo->setReadOnly(true);
    s->setVisible(false);

    // LBTail spans the help column down to y = 290, over the help labels and the statistics panel,
    // and starts hidden.
    ui.LBTail = place<QListWidget>(p, "LBTail", QRect(668, top, 261, 234));
    ui.LBTail->setVisible(false);
    ui.EditAllCmd = placeText<QPushButton>(p, "EditAllCmd", "Editor", QRect(668, 258, 86, 28));
    // SendStart lies on EditAllCmd and starts hidden.
    ui.SendStart = placeText<QPushButton>(p, "SendStart", "Cmd from file", QRect(668, 258, 86, 28));
    ui.SendStart->setVisible(false);
    ui.Button49 = placeText<QPushButton>(
        p, "Button49", QString::fromLatin1(FileSender::IdleCaption), QRect(758, 258, 86, 28));
}

} // namespace

void buildMainControlsBottom(QWidget* window, MainControls& ui) {
    // MainPanel spans y = 432..729 below the mode bar. Children are created in call order, so
    // later widgets stack above earlier siblings.
    QFrame* p = ui.MainPanel = place<QFrame>(window, "MainPanel", QRect(4, 432, 937, 297));
    p->setFrameShape(QFrame::StyledPanel);
    buildConsoleRow(p, ui);
    buildListBar(p, ui);
    buildMacroGrid(p, ui);
    buildHelpColumn(p, ui);
    // Popups lie over what is under them.
    ui.FastOldCmd->raise();
    ui.LBTail->raise();
}
