#pragma once

#include <QObject>
#include <QString>

#include <array>

class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The macro grid and its list bar: the list selector with the list's name and its edit
// line, Name/Command, <<<<< and >>>>>, Сохранить and Clear, the 48 buttons with the 48
// edit lines over them, the editor's hint and "Editor".
class MacroGrid : public QObject {
    Q_OBJECT
public:
    static constexpr int kMacros = 48;

    MacroGrid(QWidget* panel, int left);

    // The buttons show names (true) or commands.
    bool viewByName() const;
    // Checks Name or Command; the panel shows that view as it is checked.
    void setViewByName(bool byName);
    // The editor mode is on: the edit lines are over the buttons.
    bool editing() const { return m_editing; }

    // A command file shown in the macros' place: its name stands in the list bar, reaching
    // towards the file button, and the list controls make room.
    void showCommandFile(const QString& title);
    void hideCommandFile();

    void setStartBackground(const QColor& colour);
    // The grid shares the extra width over its columns (the last takes two shares), the
    // list bar widens and its buttons keep their distance from the right edge.
    void followWidth(int dw);

signals:
    // Name (true) or Command was checked.
    void viewChanged(bool byName);

private:
    friend class MacroEditorMode;
    friend class MacroPanel;

    void fitListName();

    QComboBox* CBLists = nullptr;
    QLabel* STListName = nullptr;
    QLineEdit* ListNameEDT = nullptr;
    QRadioButton* RBName = nullptr;
    QRadioButton* RbData = nullptr;
    QPushButton* ListDec = nullptr;
    QPushButton* ListInc = nullptr;
    QPushButton* SaveF = nullptr;
    QPushButton* DelList = nullptr;
    std::array<QPushButton*, kMacros> CmdButtons{}; // Button1 … Button48
    std::array<QLineEdit*, kMacros> CmdEdits{};     // Edit1 … Edit48
    QLabel* StaticText1 = nullptr;
    QPushButton* EditAllCmd = nullptr;
    bool m_editing = false;
    bool m_commandFileShown = false;
    int m_left;
    int m_dw = 0;
};
