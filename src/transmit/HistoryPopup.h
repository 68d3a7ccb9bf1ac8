#pragma once

#include <QObject>

struct MainControls;
class CmdHistory;

// The history popup under the console line: Down arrow lists the earlier commands
// that begin with what is typed, most recent first; choosing one only fills the line.
class HistoryPopup : public QObject {
    Q_OBJECT
public:
    HistoryPopup(MainControls& ui, const CmdHistory& history, QObject* parent = nullptr);

    void ReadOldCmd();
    void MainStrCmdKeyUp(int key);
    // Returns true when the key is used up.
    bool FastOldCmdKeyPress(int key);
    void FastOldCmdDblClick();
    void FastOldCmdExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takeSelected();
    void backToConsole();

    MainControls& ui;
    const CmdHistory& m_history;
};
