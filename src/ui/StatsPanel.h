#pragma once

#include <QObject>

struct MainControls;

// The statistics panel and the help in its place. The user's choice ("Show stat" /
// "Show help") lasts while the tail list or the macro editor covers the panel for a while;
// whoever uncovers it asks for the choice back.
class StatsPanel : public QObject {
    Q_OBJECT
public:
    explicit StatsPanel(MainControls& ui, QObject* parent = nullptr);

    void HSBtClick();
    void setChosen(bool shown);
    bool isChosen() const { return m_chosen; }
    // The panel as the user chose it, after something covered it.
    void uncover();

private:
    MainControls& ui;
    bool m_chosen = false;
};
