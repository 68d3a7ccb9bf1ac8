#pragma once

#include <QObject>

struct MainControls;
class StatsPanel;
class MacroPanel;

// The tail line and its list of checksum templates. The tail belongs to the current
// macro list: leaving the line with a changed text stores it and writes the macro file.
class TailLine : public QObject {
    Q_OBJECT
public:
    TailLine(MainControls& ui, MacroPanel& macros, StatsPanel& stats, QObject* parent = nullptr);

    // Returns true when the key is used up.
    bool AddStrCmdKeyPress(int key);
    void AddStrCmdKeyUp(int key);
    void AddStrCmdExit();
    void Str2Click();
    bool LBTailKeyPress(int key);
    void LBTailDblClick();
    void LBTailExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openTemplates();
    // Puts the selected template into the tail line; false when nothing is selected.
    bool takeTemplate();

    MainControls& ui;
    MacroPanel& m_macros;
    StatsPanel& m_stats;
};
