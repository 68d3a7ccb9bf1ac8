#pragma once

#include <QObject>

struct MainControls;
class StatsPanel;
class MacroPanel;
class QDialog;

// The panel's editor mode: the 48 edit lines over the buttons, the list name line,
// clearing and saving the list, and the full macro editor opened by a double click.
class MacroEditorMode : public QObject {
    Q_OBJECT
public:
    MacroEditorMode(MainControls& ui, MacroPanel& panel, StatsPanel& stats,
                    QObject* parent = nullptr);

    // The macro editor window, created after the main window.
    void attachEditor(QDialog* editor) { m_editor = editor; }

    void EditAllCmdClick();
    void ListNameEDTChange(const QString& text);
    void DelListClick();
    void SaveFClick();
    void ShowWindowEdtHelp(int k);

    static constexpr int kListNameRedAt = 150;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switchOn();
    void switchOff();

    MainControls& ui;
    MacroPanel& m_panel;
    StatsPanel& m_stats;
    QDialog* m_editor = nullptr;
};
