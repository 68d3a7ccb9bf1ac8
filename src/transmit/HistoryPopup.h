#pragma once

#include <QObject>

class ConsolePanel;
class CmdHistory;

// The history popup under the console line: Down arrow lists the earlier commands
// that begin with what is typed, most recent first; choosing one only fills the line.
class HistoryPopup : public QObject {
    Q_OBJECT
public:
    HistoryPopup(ConsolePanel& panel, const CmdHistory& history, QObject* parent = nullptr);

    void ReadOldCmd();
    // The history changed: an open popup lists it anew.
    void refreshIfOpen();
    // The history as read at start-up.
    void showEntries(const QStringList& entries);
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

    ConsolePanel& ui;
    const CmdHistory& m_history;
};
