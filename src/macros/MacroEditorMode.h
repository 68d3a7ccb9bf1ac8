#pragma once

#include <QObject>

class MacroGrid;
class MacroPanel;

// The panel's editor mode: the 48 edit lines over the buttons, the list name line,
// clearing and saving the list, and the full macro editor opened by a double click.
class MacroEditorMode : public QObject {
    Q_OBJECT
public:
    MacroEditorMode(MacroGrid& grid, MacroPanel& panel, QObject* parent = nullptr);

    void EditAllCmdClick();
    void ListNameEDTChange(const QString& text);
    void DelListClick();
    void SaveFClick();
    void ShowWindowEdtHelp(int k);

    static constexpr int kListNameRedAt = 150;

signals:
    // The editor mode was switched on or off: the command file button and the log file's
    // status line make room for the editor's controls while it is on.
    void editingChanged(bool editing);
    // The full macro editor covers the statistics panel while it is open.
    void statisticsCovered(bool covered);
    // The full macro editor is to be run modally for the macro being edited; it returns
    // when the user has closed it.
    void editorRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switchOn();
    void switchOff();

    MacroGrid& ui;
    MacroPanel& m_panel;
};
