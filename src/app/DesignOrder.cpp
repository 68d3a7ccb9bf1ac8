/*
 * Puts the main window's controls back into the stacking and Tab order of the design, finding them
 * by object name. For each frame in kStacks its listed direct children are raised one after
 * another, so the last raised ends on top. The names of kTabOrder are then linked pair by pair
 * into one Tab chain. The placeholders "Button*" and "STH*" expand to the numbered controls in
 * both lists.
 */
#include "app/DesignOrder.h"

#include <QStringList>
#include <QWidget>

#include <initializer_list>

namespace {

// Each frame's controls from the bottom of the stack to the top, as the design lays them.
// The 48 macro buttons with their edit lines and the twelve help lines are added in place
// of "Button*" and "STH*".
struct Stack {
    // Object name of the frame, which may be the window itself.
    const char* frame;
    std::initializer_list<const char*> children;
};

// Frames are handled in this order, each child list from bottom to top.
const Stack kStacks[] = {
    {"TForm1",
     {"Panel1", "MainWindow", "MainWindowAdd", "SecondWindow", "SecondWindowAdd", "LogPanel",
      "MainPanel"}},
    {"Panel1", {"ComPort",     "BaudRate",  "ComBits",    "ComStopBits", "BTConnect", "BTRescan",
                "AutoConnect", "TimeOutRx", "TimeOutAns", "FiltrLog",    "RBCapt",    "RBOut",
                "BTLog",       "SettBt",    "CSLbt",      "BtListCmd",   "BTFont",    "BTPalitra",
                "StartLog",    "AddWindow", "MonDialog",  "StartStop",   "BtInfo"}},
    {"LogPanel", {"OutMode", "InputMode", "HSBt"}},
    {"OutMode", {"RBASCII", "RBHEX", "VisTime", "CntBytesBox", "TextTime"}},
    {"InputMode",
     {"LSendMode", "RBManual", "RBWC", "RBAA", "RBPeriod", "PeriodTX", "LMs", "CiklSend",
      "SendAsReconn"}},
    {"MainPanel",
     {"MainStrCmd", "LPlus",     "AddStrCmd",   "ButtonSend",     "Str2",    "StaticText3",
      "BTResetCnt", "CBLists",   "STListName",  "ListNameEDT",    "RBName",  "RbData",
      "ListDec",    "ListInc",   "SaveF",       "ButtonReadFile", "DelList", "Button*",
      "OldCmdList", "STLog",     "StaticText1", "OpenLogBT",      "STH*",    "PStats",
      "EditAllCmd", "SendStart", "Button49",    "FastOldCmd",     "LBTail",  "ScriptBt"}},
    {"PStats",
     {"LSend", "LRead", "MinTimeWait", "MaxTimeWait", "LampCTS", "LampDSR", "LampDCD", "LampRI",
      "BTClrStat", "SendFileLavel", "FileNameMemo"}},
};

// The controls that Tab reaches, in the order it reaches them.
const char* const kTabOrder[] = {
    "ComPort",      "BaudRate",    "ComBits",       "ComStopBits",    "BTConnect",
    "BTRescan",     "AutoConnect", "FiltrLog",      "RBCapt",         "RBOut",
    "BTLog",        "SettBt",      "CSLbt",         "BtListCmd",      "BTFont",
    "BTPalitra",    "StartLog",    "AddWindow",     "MonDialog",      "StartStop",
    "BtInfo",       "MainWindow",  "MainWindowAdd", "SecondWindow",   "SecondWindowAdd",
    "RBASCII",      "RBHEX",       "VisTime",       "CntBytesBox",    "RBManual",
    "RBWC",         "RBAA",        "RBPeriod",      "PeriodTX",       "CiklSend",
    "SendAsReconn", "HSBt",        "MainStrCmd",    "AddStrCmd",      "ButtonSend",
    "BTResetCnt",   "CBLists",     "ListNameEDT",   "RBName",         "RbData",
    "ListDec",      "ListInc",     "SaveF",         "ButtonReadFile", "DelList",
    "Button*",      "OldCmdList",  "FastOldCmd",    "OpenLogBT",      "BTClrStat",
    "FileNameMemo", "LBTail",      "EditAllCmd",    "SendStart",      "Button49",
    "ScriptBt",
};

// For example, "Button*" gives Button1, Edit1, Button2, Edit2 up to Edit48, 96 names in all, and
// "STH*" gives STH1 to STH12; any other name comes back alone.
QStringList expanded(const char* name) {
    const QString n = QString::fromLatin1(name);
    QStringList names;
    if (n == QLatin1String("Button*")) {
        for (int k = 1; k <= 48; ++k)
            names << QStringLiteral("Button%1").arg(k) << QStringLiteral("Edit%1").arg(k);
    } else if (n == QLatin1String("STH*")) {
        for (int j = 1; j <= 12; ++j)
            names << QStringLiteral("STH%1").arg(j);
    } else {
        names << n;
    }
    return names;
}

// The window itself is matched first, because findChild searches only its descendants, so a frame
// name may name the window.
QWidget* named(QWidget* window, const QString& name) {
    return window->objectName() == name ? window : window->findChild<QWidget*>(name);
}

} // namespace

void restoreDesignOrder(QWidget* window) {
    for (const Stack& stack : kStacks) {
        QWidget* frame = named(window, QString::fromLatin1(stack.frame));
        Q_ASSERT(frame);
        for (const char* child : stack.children) {
            for (const QString& name : expanded(child)) {
                // Only direct children of the frame are searched, so a control with the same name
                // inside another frame is not taken.
                QWidget* w = frame->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
                Q_ASSERT(w);
                w->raise();
            }
        }
    }
    // Tab entries are looked up anywhere under the window, as the chain crosses frames.
    QWidget* previous = nullptr;
    for (const char* entry : kTabOrder) {
        for (const QString& name : expanded(entry)) {
            QWidget* w = named(window, name);
            Q_ASSERT(w);
            // Each call puts w right after the previous control; the first entry only starts the
            // chain.
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}
