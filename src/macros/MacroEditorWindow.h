#pragma once

#include <QDialog>

#include <array>

class MacroEditorHost;
class QLabel;
class QLineEdit;

// The macro editor: one macro's name, command and help lines. Name and command reach
// the store with every keystroke; the help lines live in the main window's help labels
// while the window is open, and the panel stores them from there when it closes.
class MacroEditorWindow : public QDialog {
    Q_OBJECT
public:
    // host: the macro store and the main window's help labels; it outlives the window.
    MacroEditorWindow(QWidget* parent, MacroEditorHost& host);

    void FormActivate();
    void CmdNameChange(const QString& text);
    void CmdDataChange(const QString& text);
    // i = 1..12
    void EditChange(int i, const QString& text);

    QLineEdit* CmdName = nullptr;
    QLineEdit* CmdData = nullptr;
    std::array<QLineEdit*, 12> HelpEdits{}; // Edit1 … Edit12

    static constexpr int kDesignWidth = 398;
    static constexpr int kDesignHeight = 409;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Enter moves down, Backspace in an empty field moves up; true when the key is used up.
    bool fieldKeyPress(QLineEdit* field, int key);
    void FormCanResize();

    MacroEditorHost& m_host;
};
