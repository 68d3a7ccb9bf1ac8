#pragma once

#include "receive/LogArea.h"

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// The main window's resize rules for what the window itself holds: the three bars widen
// with the window, the bottom panel and the mode bar keep to the bottom edge, and the log
// windows take every change of height, and in the Monitor-Dialog mode the lower panels'
// height too. What lies inside a bar follows the extra width by its panel's own rule,
// which widthChanged reaches.
class MainLayout : public QObject {
    Q_OBJECT
public:
    struct Frames {
        QWidget* portBar; // Panel1
        QWidget* modeBar; // LogPanel
        QWidget* bottom;  // MainPanel
    };

    MainLayout(QWidget* window, const Frames& frames, LogArea& logs, QObject* parent = nullptr);

    // Takes the current geometry as the design; the layout does nothing before this.
    void recordDesign();
    // Applies the rules for the window's current size.
    void FormCanResize();
    void setLogArrangement(const LogArrangement& arrangement);

signals:
    // The window is dw pixels wider than its design (narrower when negative).
    void widthChanged(int dw);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutLogWindows();

    QWidget* m_window;
    Frames m_frames;
    LogArea& m_logs;
    LogArrangement m_arrangement;
    QSize m_designSize;
    QRect m_portBar;
    QRect m_modeBar;
    QRect m_bottom;
    QRect m_logArea;
};
