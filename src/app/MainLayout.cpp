/*
 * Resizes the main window's three frames and the log area from a design snapshot. recordDesign
 * stores the window size and the frames' rectangles; after that, every Resize the window's event
 * filter sees recomputes positions as design value plus the size difference. setLogArrangement
 * hides the lower frames in Monitor-Dialog mode and gives their height to the logs.
 */
#include "app/MainLayout.h"

#include <QEvent>
#include <QWidget>

namespace {
// The log windows' design place, under the port bar.
const QRect kLogArea(4, 28, 937, 375);
} // namespace

MainLayout::MainLayout(QWidget* window, const Frames& frames, LogArea& logs, QObject* parent)
    : QObject(parent), m_window(window), m_frames(frames), m_logs(logs) {
    m_window->installEventFilter(this);
}

void MainLayout::recordDesign() {
    m_designSize = m_window->size();
    m_portBar = m_frames.portBar->geometry();
    m_modeBar = m_frames.modeBar->geometry();
    m_bottom = m_frames.bottom->geometry();
    m_logArea = kLogArea;
}

bool MainLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        FormCanResize();
    return false;
}

// Example: design 946x731, window now 1046x831, so dw = 100 and dh = 100. The bars become 1037
// wide; the bottom frame moves from y 432 to 532; the logs get 475 of height. The mode bar is
// placed last, at 532 - 27 = 505, because it hangs from the bottom frame's new y.
void MainLayout::FormCanResize() {
    if (m_designSize.isEmpty())
        return;
    const int dw = m_window->width() - m_designSize.width();
    const int dh = m_window->height() - m_designSize.height();
    for (auto [frame, design] :
         {std::pair{m_frames.portBar, m_portBar}, std::pair{m_frames.modeBar, m_modeBar},
          std::pair{m_frames.bottom, m_bottom}})
        frame->setGeometry(design.x(), frame->y(), design.width() + dw, frame->height());
    // Sent after the frames have their new width, so the panels that follow it lay out inside the
    // widened bars.
    emit widthChanged(dw);
    m_frames.bottom->move(m_frames.bottom->x(), m_bottom.y() + dh);
    layoutLogWindows();
    m_frames.modeBar->move(m_frames.modeBar->x(),
                           m_frames.bottom->y() - m_frames.modeBar->height());
}

void MainLayout::setLogArrangement(const LogArrangement& arrangement) {
    m_arrangement = arrangement;
    // The Monitor-Dialog mode gives the lower panels' place to the log.
    m_frames.modeBar->setVisible(!arrangement.monitorDialog);
    m_frames.bottom->setVisible(!arrangement.monitorDialog);
    layoutLogWindows();
}

void MainLayout::layoutLogWindows() {
    if (m_designSize.isEmpty())
        return;
    const int dw = m_window->width() - m_designSize.width();
    const int dh = m_window->height() - m_designSize.height();
    int height = m_logArea.height() + dh;
    // In Monitor-Dialog mode, for the same dh = 100, the logs get 475 + 27 + 297 = 799 pixels.
    if (m_arrangement.monitorDialog)
        height += m_modeBar.height() + m_bottom.height();
    m_logs.arrange(QRect(m_logArea.x(), m_logArea.y(), m_logArea.width() + dw, height),
                   m_arrangement);
}
