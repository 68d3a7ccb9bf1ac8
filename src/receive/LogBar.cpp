/*
 * Places the log controls on the bar at fixed left positions and passes filter edits and the Capt
 * mode out as signals. followWidth widens the filter line by the bar's width change and shifts
 * every control right of it by the same amount. It always works from fixed base positions, so
 * repeated calls do not add up.
 */
#include "receive/LogBar.h"

#include "ui/CaptionFit.h"
#include "ui/Colours.h"
#include "ui/HelpHover.h"
#include "ui/UpDownArrows.h"
#include "ui/WidgetFactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kFilterLeft = 484;
constexpr int kFilterWidth = 41;

// Every bar button is 26×23 at the bar's top, and only its left edge differs.
QPushButton* barButton(QWidget* parent, const char* name, const QString& caption, int left,
                       const QString& hint) {
    return placeText<QPushButton>(parent, name, caption, QRect(left, 1, 26, 23), hint);
}

} // namespace

LogBar::LogBar(QWidget* bar) : QObject(bar) {
    TimeOutRx = place<UpDownArrows>(bar, "TimeOutRx", QRect(394, 1, 14, 23),
                                    "Time of partitioning of packets, ms");
    TimeOutAns = placeText<QLabel>(bar, "TimeOutAns", "TimeRX: 0", QRect(410, 4, 72, 17),
                                   "If the data does not run longer than the specified time "
                                   "(ms), then the data is given by default. "
                                   "It is necessary to read the capacity of the initial buffer, "
                                   "if the setting is set too high.");
    TimeOutAns->setAutoFillBackground(true);
    QFont small = TimeOutAns->font();
    // The pixel size keeps the time-out label small enough for its 17-pixel height.
    small.setPixelSize(10);
    TimeOutAns->setFont(small);
    FiltrLog = place<QLineEdit>(bar, "FiltrLog", QRect(kFilterLeft, 1, kFilterWidth, 23),
                                "Message filter");
    FiltrLog->setMaxLength(250);
    QFont bold = FiltrLog->font();
    bold.setBold(true);
    FiltrLog->setFont(bold);
    RBCapt = placeText<QRadioButton>(bar, "RBCapt", "Capt", QRect(528, 4, 44, 17),
                                     "Stop logging on match");
    RBOut =
        placeText<QRadioButton>(bar, "RBOut", "Out", QRect(572, 4, 44, 17), "Output only on match");
    // Out is the starting mode, so the filter shows only matching lines until Capt is chosen.
    RBOut->setChecked(true);
    BTLog = barButton(bar, "BTLog", "CLR", 628, "Clear Log");
    StartLog = barButton(bar, "StartLog", "Start", 796, "Ctrl write log in file");
    AddWindow = barButton(bar, "AddWindow", "AW", 824, "Add windiw log");
    MonDialog = barButton(bar, "MonDialog", "M", 852, "Mode \"Monitor-Dialog\"");
    StartStop = barButton(bar, "StartStop", "||", 880, "Start/Stop logout");
    QFont big = StartStop->font();
    big.setBold(true);
    big.setPixelSize(15);
    StartStop->setFont(big);
    HelpHover::offersHelp(TimeOutAns);
    HelpHover::offersHelp(FiltrLog);
    CaptionFit::fit(StartLog, {QStringLiteral("Start"), QStringLiteral("Stop")});
    connect(FiltrLog, &QLineEdit::textChanged, this, &LogBar::filterTextChanged);
    // RBCapt toggles whenever either mode is picked. The two radio buttons share a parent and are
    // auto-exclusive, so one connection covers both modes.
    connect(RBCapt, &QRadioButton::toggled, this, &LogBar::filterPausesChanged);
}

QString LogBar::filterText() const {
    return FiltrLog->text();
}

void LogBar::setFilterText(const QString& text) {
    FiltrLog->setText(text);
}

bool LogBar::filterPauses() const {
    return RBCapt->isChecked();
}

void LogBar::setFilterPauses(bool pauses) {
    (pauses ? RBCapt : RBOut)->setChecked(true);
}

void LogBar::setStartBackground(const QColor& colour) {
    Colours::setInputBackground(FiltrLog, colour);
}

void LogBar::followWidth(int dw) {
    // With dw = 100, the filter line becomes 141 wide and CLR moves from 628 to 728.
    FiltrLog->setGeometry(kFilterLeft, FiltrLog->y(), kFilterWidth + dw, FiltrLog->height());
    // These base lefts repeat the constructor's positions and must change together with them.
    const std::pair<QWidget*, int> moving[] = {
        {RBCapt, 528},    {RBOut, 572},     {BTLog, 628},     {StartLog, 796},
        {AddWindow, 824}, {MonDialog, 852}, {StartStop, 880},
    };
    for (const auto& [w, left] : moving)
        w->move(left + dw, w->y());
}
