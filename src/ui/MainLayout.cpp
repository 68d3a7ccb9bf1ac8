/*
 * Lays out the main window's controls from a recorded design geometry plus the change in window
 * size, never from their current positions, so repeated resizes do not drift. recordDesign must
 * run first: it stores the window size and each non-window descendant's rectangle, and until then
 * FormCanResize and layoutLogWindows return at once. Each resize caught by the event filter runs
 * FormCanResize, which applies the width change, then the height change, then sizes the log
 * windows, and last places controls that follow others' new positions.
 */
#include "ui/MainLayout.h"

#include "ui/LogView.h"
#include "ui/MainControls.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>

namespace {
constexpr int kGridShares = 7; // five columns take one share each, the last takes two
constexpr int kGridColumns = 6;
constexpr int kGridRows = 8;
constexpr int kAddWindowGap = 4;
} // namespace

MainLayout::MainLayout(QWidget* window, MainControls& controls, QObject* parent)
    : QObject(parent), m_window(window), ui(controls) {
    // Watching the window itself means every resize, whether by the user or by code, reaches
    // eventFilter.
    m_window->installEventFilter(this);
}

void MainLayout::recordDesign() {
    m_design.clear();
    m_designSize = m_window->size();
    recordTree(m_window);
}

void MainLayout::recordTree(QWidget* w) {
    // Only direct children are taken, and recursion is done by hand, so a child window and
    // everything inside it are skipped.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        // A widget created after recordDesign has no entry, and design() then yields a default
        // QRect at 0,0 with zero size.
        m_design.insert(child, child->geometry());
        recordTree(child);
    }
}

bool MainLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        FormCanResize();
    // Returning false lets the window handle the resize normally as well.
    return false;
}

void MainLayout::setLeft(QWidget* w, int left) {
    w->move(left, w->y());
}

void MainLayout::setLeftWidth(QWidget* w, int left, int width) {
    w->setGeometry(left, w->y(), width, w->height());
}

void MainLayout::FormCanResize() {
    if (m_designSize.isEmpty())
        return;
    // The deltas are signed: a window smaller than its design shrinks widths and pulls controls
    // left or up.
    const int dw = m_window->width() - m_designSize.width();
    const int dh = m_window->height() - m_designSize.height();
    // The order matters: layoutFollowers reads positions the earlier steps have just set, such as
    // MainPanel's y and AddStrCmd's x.
    layoutHorizontal(dw);
    layoutGrid(dw);
    layoutVertical(dh);
    layoutLogWindows();
    layoutFollowers();
}

void MainLayout::layoutHorizontal(int dw) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui.Panel1, ui.LogPanel, ui.MainPanel,
                                                      ui.MainStrCmd, ui.STLog, ui.FiltrLog,
                                                      ui.STListName, ui.ListNameEDT, ui.CBLists})
        setLeftWidth(w, design(w).x(), design(w).width() + dw);

    const std::initializer_list<QWidget*> moving{
        // port bar, right of the filter line
        ui.RBCapt, ui.RBOut, ui.BTLog, ui.SettBt, ui.CSLbt, ui.BtListCmd, ui.BTFont, ui.BTPalitra,
        ui.StartLog, ui.AddWindow, ui.MonDialog, ui.StartStop, ui.BtInfo,
        // mode bar
        ui.HSBt,
        // bottom panel
        ui.RBName, ui.RbData, ui.ListDec, ui.SaveF, ui.ListInc, ui.ButtonReadFile, ui.DelList,
        ui.OpenLogBT, ui.LPlus, ui.AddStrCmd, ui.EditAllCmd, ui.SendStart, ui.PStats, ui.Button49,
        ui.ButtonSend, ui.BTResetCnt, ui.Str2};
    for (QWidget* w : moving)
        setLeft(w, design(w).x() + dw);
    for (QLabel* help : ui.HelpLabels)
        setLeft(help, design(help).x() + dw);
}

void MainLayout::layoutGrid(int dw) {
    // Example: 70 px wider gives a = 10. Column c shifts right by 10c and grows by 10, while the
    // last column grows by 20, so the grid's right edge moves 70. Narrowing by 15 gives a = -2.
    const int a = dw / kGridShares; // truncated toward zero, also when narrower
    for (int c = 0; c < kGridColumns; ++c) {
        const int extra = c == kGridColumns - 1 ? 2 * a : a;
        for (int r = 0; r < kGridRows; ++r) {
            // Buttons are stored column by column, eight per column, so index 13 is column 1, row
            // 5.
            const size_t k = size_t(c * kGridRows + r);
            QPushButton* button = ui.CmdButtons[k];
            const QRect d = design(button);
            setLeftWidth(button, d.x() + c * a, d.width() + extra);
            setLeftWidth(ui.CmdEdits[k], button->x(), button->width());
        }
    }
}

void MainLayout::layoutVertical(int dh) {
    // The mode bar follows the bottom panel (layoutFollowers).
    ui.MainPanel->move(ui.MainPanel->x(), design(ui.MainPanel).y() + dh);
}

void MainLayout::setLogArrangement(const LogArrangement& arrangement) {
    // Storing the arrangement first lets later resizes keep it.
    m_arrangement = arrangement;
    layoutLogWindows();
}

void MainLayout::layoutLogWindows() {
    if (m_designSize.isEmpty())
        return;
    const int dw = m_window->width() - m_designSize.width();
    const int dh = m_window->height() - m_designSize.height();
    const QRect d = design(ui.MainWindow);
    const int fullWidth = d.width() + dw;
    // An odd width drops a pixel from the halves: 801 gives 400 each.
    const int half = fullWidth / 2;
    int height = d.height() + dh;
    if (m_arrangement.monitorDialog)
        height += design(ui.LogPanel).height() + design(ui.MainPanel).height();

    const int mainWidth = m_arrangement.addWindows ? half : fullWidth;
    for (QWidget* w : {ui.MainWindow, ui.SecondWindow})
        w->setGeometry(d.x(), d.y(), mainWidth, height);
    // The companion starts a small gap after the left half ends.
    for (QWidget* w : {ui.MainWindowAdd, ui.SecondWindowAdd})
        w->setGeometry(d.x() + half + kAddWindowGap, d.y(), half, height);
}

void MainLayout::layoutFollowers() {
    // LogPanel sits right above MainPanel's new top, so both lower panels keep to the bottom edge.
    ui.LogPanel->move(ui.LogPanel->x(), ui.MainPanel->y() - ui.LogPanel->height());
    ui.StaticText3->setGeometry(ui.AddStrCmd->x(), ui.StaticText3->y(),
                                design(ui.StaticText3).width(), ui.StaticText3->height());
    setLeft(ui.LBTail, ui.AddStrCmd->x());
    ui.FastOldCmd->resize(ui.MainStrCmd->width(), ui.FastOldCmd->height());
    setLeftWidth(ui.OldCmdList, ui.MainStrCmd->x(), ui.MainStrCmd->width());
    // Index 40 is column 5, row 0, in the wider last column.
    QPushButton* b41 = ui.CmdButtons[40];
    setLeftWidth(ui.StaticText1, ui.MainStrCmd->x(),
                 b41->x() + b41->width() - ui.OpenLogBT->width() - 2);
    // Only while a file is shown; otherwise the width set by layoutHorizontal stands.
    if (m_commandFileShown)
        ui.STListName->resize(ui.STListName->x() + ui.ButtonReadFile->x() - 20,
                              ui.STListName->height());
}
