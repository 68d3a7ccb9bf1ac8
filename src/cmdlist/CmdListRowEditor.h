#pragma once

#include <QObject>

class CmdListStore;
class CmdListView;
class ICmdListHost;
class CommandEditWindow;
class QLineEdit;
struct CmdListControls;

// Editing the rows of the shown list: the command, tail and pause lines (bold until stored
// by Enter or by leaving the line), the enable boxes, the tail and pause for all rows, and
// the command edit window opened by a double click on a command line.
class CmdListRowEditor : public QObject {
    Q_OBJECT
public:
    CmdListRowEditor(CmdListControls& ui, CmdListView& view, CmdListStore& store,
                     ICmdListHost& host, CommandEditWindow& editWindow, QObject* parent = nullptr);

    void CmdMainExit(int row);
    void CmdAddExit(int row);
    void CmdTOExit(int row);
    void CheckBoxActCmdClick(int row);
    void CheckBox33Click();
    void WriteTailAll();
    void WriteTOAll(bool fromEnter);
    void EditCmdDblClick(int row);

signals:
    // A command is about to be edited: a running automatic send pauses.
    void editStarting();

private:
    void attachRow(int row);
    // Refuses what a number line does not take (maxLengthBefore: see CmdListInput).
    bool refuseNumberKey(const QLineEdit* line, QChar key, int maxLengthBefore) const;

    CmdListControls& ui;
    CmdListView& m_view;
    CmdListStore& m_store;
    ICmdListHost& m_host;
    CommandEditWindow& m_editWindow;
};
