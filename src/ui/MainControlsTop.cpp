// The port bar, the log area and the mode bar of the main window.
#include "ui/MainControls.h"
#include "ui/PortBox.h"
#include "ui/UpDownArrows.h"
#include "ui/WidgetFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "ui/LogView.h"
#include <QPushButton>
#include <QRadioButton>

namespace {

// Point size given to every log view.
constexpr int kLogFontPoints = 9;

// Baud rate choices; the combo box is editable, so other rates can be typed.
const QStringList kBaudRates = {"1200",  "2400",   "4800",   "9600",   "19200",  "38400",
                                "57600", "115200", "230400", "460800", "921600", "1843200"};

// Framed container used for the bars and their sub-panels.
QFrame* panel(QWidget* parent, const char* name, const QRect& rect) {
    auto* f = place<QFrame>(parent, name, rect);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// The editable flag is set before the items are added; adding items to an empty combo box selects
// the first.
QComboBox* combo(QWidget* parent, const char* name, const QRect& rect, const QString& hint,
                 const QStringList& items, bool editable) {
    auto* c = place<QComboBox>(parent, name, rect, hint);
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

// All bar buttons are 26 by 23 at y = 1; callers step left by 28 pixels, from 628 to 908.
QPushButton* barButton(QWidget* parent, const char* name, const QString& caption, int left,
                       const QString& hint) {
    return placeText<QPushButton>(parent, name, caption, QRect(left, 1, 26, 23), hint);
}

void buildPortBar(QWidget* window, MainControls& ui) {
    QFrame* bar = ui.Panel1 = panel(window, "Panel1", QRect(4, 2, 937, 25));
    // A PortBox is stored as a plain QComboBox and made editable so a port name can be typed.
    ui.ComPort = place<PortBox>(bar, "ComPort", QRect(2, 1, 76, 23), "Port");
    ui.ComPort->setEditable(true);
    ui.BaudRate = combo(bar, "BaudRate", QRect(80, 1, 68, 23), "BaudRate", kBaudRates, true);
    ui.ComBits = combo(bar, "ComBits", QRect(150, 1, 34, 23), "Bits", {"5", "6", "7", "8"}, false);
    // Index 3 selects 8 data bits.
    ui.ComBits->setCurrentIndex(3);
    ui.ComStopBits =
        combo(bar, "ComStopBits", QRect(186, 1, 40, 23), "StopBit", {"1", "1,5", "2"}, false);
    ui.BTConnect = placeText<QPushButton>(bar, "BTConnect", "Connect", QRect(228, 1, 62, 23),
                                          "Connect/Disconnect");
    ui.BTRescan =
        placeText<QPushButton>(bar, "BTRescan", "RS", QRect(292, 1, 24, 23), "Rescan ports");
    ui.AutoConnect = placeText<QCheckBox>(bar, "AutoConnect", "AutoConn", QRect(320, 3, 72, 19));
    ui.TimeOutRx = place<UpDownArrows>(bar, "TimeOutRx", QRect(394, 1, 14, 23),
                                       "Time of partitioning of packets, ms");
    ui.TimeOutAns = placeText<QLabel>(bar, "TimeOutAns", "TimeRX: 0", QRect(410, 4, 72, 17),
                                      "If the data does not run longer than the specified time "
                                      "(ms), then the data is given by default. "
                                      "It is necessary to read the capacity of the initial buffer, "
                                      "if the setting is set too high.");
    // Auto-fill lets the label paint its own background.
    ui.TimeOutAns->setAutoFillBackground(true);
    QFont small = ui.TimeOutAns->font();
    small.setPixelSize(10);
    ui.TimeOutAns->setFont(small);
    ui.FiltrLog = place<QLineEdit>(bar, "FiltrLog", QRect(484, 1, 41, 23), "Message filter");
    ui.FiltrLog->setMaxLength(250);
    QFont bold = ui.FiltrLog->font();
    bold.setBold(true);
    ui.FiltrLog->setFont(bold);
    ui.RBCapt = placeText<QRadioButton>(bar, "RBCapt", "Capt", QRect(528, 4, 44, 17),
                                        "Stop logging on match");
    ui.RBOut =
        placeText<QRadioButton>(bar, "RBOut", "Out", QRect(572, 4, 44, 17), "Output only on match");
    // RBOut starts checked, so Out is the default of the Capt/Out pair.
    ui.RBOut->setChecked(true);
    ui.BTLog = barButton(bar, "BTLog", "CLR", 628, "Clear Log");
    ui.SettBt = barButton(bar, "SettBt", "Sett", 656, "Other settings");
    ui.CSLbt = barButton(bar, "CSLbt", "LSC", 684, "List of sent commands ");
    ui.BtListCmd = barButton(bar, "BtListCmd", "L", 712, "Additional command list");
    ui.BTFont = barButton(bar, "BTFont", "Font", 740, "Font settings");
    ui.BTPalitra = barButton(bar, "BTPalitra", "C", 768, "Switch Colors");
    ui.StartLog = barButton(bar, "StartLog", "Start", 796, "Ctrl write log in file");
    ui.AddWindow = barButton(bar, "AddWindow", "AW", 824, "Add windiw log");
    ui.MonDialog = barButton(bar, "MonDialog", "M", 852, "Mode \"Monitor-Dialog\"");
    ui.StartStop = barButton(bar, "StartStop", "||", 880, "Start/Stop logout");
    // StartStop's caption is bold at 15 pixels.
    QFont big = ui.StartStop->font();
    big.setBold(true);
    big.setPixelSize(15);
    ui.StartStop->setFont(big);
    ui.BtInfo = barButton(bar, "BtInfo", "I", 908, "Info");
}

LogView* logWindow(QWidget* window, const char* name, const QString& hint, bool visible) {
    // All four log views take the same rectangle below the port bar, with the vertical scroll bar
    // always shown.
    auto* w = place<LogView>(window, name, QRect(4, 28, 937, 375), hint);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log font is stored in points; the window's compact font is set in pixels.
    QFont f = w->font();
    f.setPointSize(kLogFontPoints);
    w->setFont(f);
    w->setVisible(visible);
    return w;
}

void buildLogArea(QWidget* window, MainControls& ui) {
    // Only MainWindow starts visible.
    ui.MainWindow = logWindow(window, "MainWindow", "DUAL CLICK toggles Window Mode", true);
    ui.MainWindowAdd = logWindow(window, "MainWindowAdd", QString(), false);
    ui.SecondWindow = logWindow(window, "SecondWindow", "Dual click toggles Window Mode", false);
    ui.SecondWindowAdd = logWindow(window, "SecondWindowAdd", QString(), false);
    // The second pair takes the tooltip base colour as its background, which sets it apart from
    // the main pair.
    for (LogView* paused : {ui.SecondWindow, ui.SecondWindowAdd}) {
        QPalette p = paused->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        paused->setPalette(p);
    }
}

void buildModeBar(QWidget* window, MainControls& ui) {
    // LogPanel fills y = 404..431, between the log area (28..403) and the bottom panel.
    QFrame* bar = ui.LogPanel = panel(window, "LogPanel", QRect(4, 404, 937, 27));
    QFrame* out = ui.OutMode = panel(bar, "OutMode", QRect(1, 1, 278, 25));
    ui.RBASCII = placeText<QRadioButton>(out, "RBASCII", "ASCII", QRect(4, 4, 52, 17),
                                         "Пример: \"command\"");
    ui.RBASCII->setChecked(true);
    ui.RBHEX = placeText<QRadioButton>(out, "RBHEX", "HEX", QRect(58, 4, 44, 17),
                                       "Пример: \"00 01 02 03 0D 0E 12 13\"");
    ui.VisTime = placeText<QCheckBox>(out, "VisTime", "TIME + ", QRect(104, 4, 60, 17));
    ui.CntBytesBox = placeText<QCheckBox>(out, "CntBytesBox", "CNT + ", QRect(164, 4, 56, 17));
    ui.TextTime = placeText<QLabel>(out, "TextTime", QString(), QRect(222, 4, 54, 17));
    // Opaque, so that its change every second repaints the label alone and not the
    // panels under it: the clock is the only thing an idle terminal draws. Its size is
    // fixed too: a label whose size may change asks its panel to lay out again each time
    // its text changes.
    ui.TextTime->setAutoFillBackground(true);
    ui.TextTime->setFixedSize(ui.TextTime->size());

    QFrame* in = ui.InputMode = panel(bar, "InputMode", QRect(281, 1, 594, 25));
    // Seven captions share this panel; a slightly smaller font keeps them apart.
    QFont modeFont = in->font();
    modeFont.setPixelSize(10);
    in->setFont(modeFont);
    ui.LSendMode = placeText<QLabel>(in, "LSendMode", "Send:", QRect(3, 4, 28, 17));
    ui.RBManual = placeText<QRadioButton>(in, "RBManual", "Manual", QRect(30, 4, 56, 17));
    // RBManual starts checked, so Manual is the default send mode.
    ui.RBManual->setChecked(true);
    ui.RBWC = placeText<QRadioButton>(in, "RBWC", "When choosing", QRect(86, 4, 99, 17));
    ui.RBAA = placeText<QRadioButton>(in, "RBAA", "After answering", QRect(185, 4, 100, 17));
    ui.RBPeriod = placeText<QRadioButton>(in, "RBPeriod", "Periodic", QRect(285, 4, 60, 17));
    // PeriodTX holds at most five characters, so typed digits reach no higher than 99999.
    ui.PeriodTX = placeText<QLineEdit>(in, "PeriodTX", "1000", QRect(345, 2, 36, 21));
    ui.PeriodTX->setMaxLength(5);
    ui.LMs = placeText<QLabel>(in, "LMs", "ms", QRect(383, 4, 16, 17));
    ui.CiklSend = placeText<QCheckBox>(in, "CiklSend", "Cyclic sending", QRect(398, 4, 88, 17));
    // CiklSend starts hidden.
    ui.CiklSend->setVisible(false);
    ui.SendAsReconn =
        placeText<QCheckBox>(in, "SendAsReconn", "Send on connect", QRect(487, 4, 105, 17));
    // HSBt sits on the bar itself, just right of InputMode, which ends at x = 875.
    ui.HSBt = placeText<QPushButton>(bar, "HSBt", "Show stat", QRect(878, 1, 58, 25),
                                     "Show statistic or help ");
}

} // namespace

// Defined in MainControlsBottom.cpp and not declared in MainControls.h, so it is declared here.
void buildMainControlsBottom(QWidget* window, MainControls& ui);

// Builds the window top to bottom: the panels occupy y = 2..27, 28..403, 404..431 and 432..729 in
// window pixels.
void buildMainControls(QWidget* window, MainControls& ui) {
    buildPortBar(window, ui);
    buildLogArea(window, ui);
    buildModeBar(window, ui);
    buildMainControlsBottom(window, ui);
}
