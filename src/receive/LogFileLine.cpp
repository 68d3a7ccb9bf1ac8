/*
 * Builds the log file's status line and its OpenLog button on the panel, and keeps both in step
 * with the window's width. The two widgets are reached directly only by LogFileControl, through
 * friendship.
 */
#include "receive/LogFileLine.h"

#include "ui/WidgetFactory.h"

#include <QLabel>
#include <QPushButton>

namespace {
// The status line's width at the panel's base width; followWidth adds the extra width to it.
constexpr int kStatusWidth = 641;
constexpr int kOpenLogLeft = 596;
// The macro editor's hint stops short of OpenLog by this width (macros/MacroGrid.cpp).
constexpr int kOpenLogWidth = 53;
} // namespace

LogFileLine::LogFileLine(QWidget* panel, int left, int top) : QObject(panel), m_left(left) {
    STLog = placeText<QLabel>(panel, "STLog", "Log file is not written",
                              QRect(left, top, kStatusWidth, 22));
    OpenLogBT =
        placeText<QPushButton>(panel, "OpenLogBT", "OpenLog",
                               QRect(kOpenLogLeft, top - 2, kOpenLogWidth, 26), "Open Log File");
}

void LogFileLine::setStatusShown(bool shown) {
    STLog->setVisible(shown);
}

void LogFileLine::followWidth(int dw) {
    STLog->setGeometry(m_left, STLog->y(), kStatusWidth + dw, STLog->height());
    OpenLogBT->move(kOpenLogLeft + dw, OpenLogBT->y());
}
