/*
 * Declares the struct that holds every command list control pointer, and the function that fills
 * it. Per-row controls sit in 32-slot arrays indexed from 0 and are reached through 1-based
 * accessors.
 */
#pragma once

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

// Every control of the command list window under its name; rows are numbered 1..32 and
// their controls carry the row in the property "Tag".
struct CmdListControls {
    // The row count: the size of each per-row array and the highest row the accessors accept.
    static constexpr int Rows = 32;

    // The select/clear-all box on the top line.
    QCheckBox* CheckBox33 = nullptr;
    QLineEdit* NumListEdit = nullptr;
    QLineEdit* NameList = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* ListPrev = nullptr;
    QPushButton* ListNext = nullptr;

    // Filled by buildCmdListControls: slot i holds row i+1.
    std::array<QCheckBox*, Rows> EnableBoxes{};
    std::array<QLineEdit*, Rows> CmdEdits{};
    std::array<QLineEdit*, Rows> TailEdits{};
    std::array<QLineEdit*, Rows> PauseEdits{};
    std::array<QPushButton*, Rows> SendButtons{};
    // The accessors take a 1-based row and use at(), so row 0 or 33 throws std::out_of_range
    // rather than reading past the array.
    QCheckBox* EnableBox(int row) const { return EnableBoxes.at(std::size_t(row - 1)); }
    QLineEdit* CmdEdit(int row) const { return CmdEdits.at(std::size_t(row - 1)); }
    QLineEdit* TailEdit(int row) const { return TailEdits.at(std::size_t(row - 1)); }
    QLineEdit* PauseEdit(int row) const { return PauseEdits.at(std::size_t(row - 1)); }
    QPushButton* SendButton(int row) const { return SendButtons.at(std::size_t(row - 1)); }

    // Both start hidden and lie over the rows.
    QListWidget* ListGroup = nullptr;
    QLineEdit* Timeout = nullptr;

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RBModeManual = nullptr;
    QRadioButton* RBModeAuto = nullptr;
    QCheckBox* isRound = nullptr;
    QCheckBox* isAllList = nullptr;
    QLineEdit* LStart = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* LEnd = nullptr;

    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RBASCII = nullptr;
    QRadioButton* RBHEX = nullptr;

    QLineEdit* EditTailAll = nullptr;
    QPushButton* BTTail = nullptr;
    QLineEdit* EditTOAll = nullptr;
    QPushButton* BT_TO = nullptr;
    QPushButton* Button33 = nullptr;
    QLabel* StatText = nullptr;
    QPushButton* BTResetStat = nullptr;
};

// Builds the controls at their design places in the window's client area (729 x 752).
void buildCmdListControls(QWidget* window, CmdListControls& ui);
