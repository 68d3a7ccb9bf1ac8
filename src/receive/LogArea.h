#pragma once

#include <QFont>
#include <QObject>
#include <QPalette>
#include <QRect>

class LogView;
class QAction;
class QColor;
class QWidget;
struct LogFontLook;

// How the log windows are arranged: the additional (companion) windows beside the main
// ones, and the Monitor-Dialog mode in which they take the height of the lower panels.
struct LogArrangement {
    bool addWindows = false;
    bool monitorDialog = false;
};

// The four log windows: the live log and its companion, and their paused copies shown in
// their place while the log is paused.
class LogArea : public QObject {
    Q_OBJECT
public:
    explicit LogArea(QWidget* window);

    // The live log's font and colours, which the list of sent commands takes on.
    QFont liveFont() const;
    QPalette livePalette() const;

    void setStartBackground(const QColor& colour);
    void setSchemeBackground(const QColor& colour);
    void setSchemeText(const QColor& colour);
    // The font size the settings keep for the log windows at start-up.
    void setFontSize(int points);
    void setLogFont(const LogFontLook& look);

    // Offered in the context menu of each of the four windows.
    void addViewAction(QAction* action);

    // The windows take the area: the full width, or its halves with the companions.
    void arrange(const QRect& area, const LogArrangement& arrangement);

signals:
    // The live log's font or colours changed.
    void liveLookChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class LogViews;

    // objectName MainWindow, MainWindowAdd, SecondWindow, SecondWindowAdd
    LogView* m_live = nullptr;
    LogView* m_liveCompanion = nullptr;
    LogView* m_paused = nullptr;
    LogView* m_pausedCompanion = nullptr;
};
