#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSize>

struct MainControls;
class QWidget;

// The main window's resize rules, all in one place. They work from the design
// geometry recorded once at start-up: controls right of the filter line move with the
// width, the bars and long lines stretch, the macro grid shares the extra width over
// seven parts (its last column takes two), and the log windows take every change of
// height while the two lower panels keep to the bottom edge.
// How the log windows are arranged: the additional (companion) windows beside the main
// ones, and the Monitor-Dialog mode in which they take the height of the lower panels.
struct LogArrangement {
    bool addWindows = false;
    bool monitorDialog = false;
};

class MainLayout : public QObject {
    Q_OBJECT
public:
    MainLayout(QWidget* window, MainControls& ui, QObject* parent = nullptr);

    // Takes the current geometry as the design; the layout does nothing before this.
    void recordDesign();
    // Applies the rules for the window's current size (FormCanResize).
    void FormCanResize();
    // The log windows alone: widths for the additional windows, heights for the
    // Monitor-Dialog mode. The log view calls this when it switches either.
    void layoutLogWindows();
    void setLogArrangement(const LogArrangement& arrangement);
    // A command file's name reaches towards the file button while it is shown.
    void setCommandFileShown(bool shown) { m_commandFileShown = shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect design(const QWidget* w) const { return m_design.value(w); }
    void recordTree(QWidget* w);
    void setLeft(QWidget* w, int left);
    void setLeftWidth(QWidget* w, int left, int width);
    void layoutHorizontal(int dw);
    void layoutGrid(int dw);
    void layoutVertical(int dh);
    void layoutFollowers();

    QWidget* m_window;
    MainControls& ui;
    LogArrangement m_arrangement;
    bool m_commandFileShown = false;
    QHash<const QWidget*, QRect> m_design;
    QSize m_designSize;
};
