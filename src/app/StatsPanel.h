#pragma once

#include <QObject>

class QFrame;
class QPushButton;
class QWidget;

// The statistics panel over the help column, and "Show stat"/"Show help" on the mode bar.
// The user's choice lasts while the template list or the macro editor covers the panel for
// a while.
class StatsPanel : public QObject {
    Q_OBJECT
public:
    // The button goes to the mode bar, the panel over the help column in the bottom panel.
    StatsPanel(QWidget* modeBar, QWidget* bottomPanel);

    // Where the statistics, the modem lamps and the file's progress are built.
    QWidget* area() const;

    void HSBtClick();
    void setChosen(bool shown);
    bool isChosen() const { return m_chosen; }
    // Covered for a while (hidden), or uncovered: shown as the user chose.
    void setCovered(bool covered);
    void followWidth(int dw);

signals:
    void chosenChanged(bool shown);

private:
    QPushButton* m_toggle = nullptr; // HSBt
    QFrame* m_panel = nullptr;       // PStats
    bool m_chosen = false;
};
