#pragma once

#include <QColor>

class CmdListStore;
class QLineEdit;
struct CmdListControls;

// Shows the store's shown list in the rows and keeps the rows' states and colours; both
// controllers of the window draw through it.
class CmdListView {
public:
    CmdListView(CmdListControls& ui, CmdListStore& store) : ui(ui), m_store(store) {}

    // Shows list ShownList: name, number, data mode and the 32 rows, all stored texts.
    void UpdateListCmd();
    // One line per list, "N: name".
    void UpdListGroup();
    void hideGroup();

    // The row's lines and buttons as its enable state and the sending mode allow.
    void setRowState(int row, bool enabled);
    // The row's command and tail lines back to the colour of its state.
    void RestoreRowColour(int row);
    void paintRow(int row, const QColor& colour);
    void paintModeLines(); // EditTOAll and BT_TO follow the sending mode

    bool autoMode() const;

    static void setBold(QLineEdit* line, bool bold);
    static QColor windowColour();
    static QColor formColour();

private:
    CmdListControls& ui;
    CmdListStore& m_store;
};
