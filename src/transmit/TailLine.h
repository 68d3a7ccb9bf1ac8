#pragma once

#include <QObject>

class ConsolePanel;
class FileSendPanel;
class MacroPanel;

// The tail line and its list of checksum templates. The tail belongs to the current
// macro list: leaving the line with a changed text stores it and writes the macro file.
class TailLine : public QObject {
    Q_OBJECT
public:
    TailLine(ConsolePanel& panel, FileSendPanel& fileSend, MacroPanel& macros,
             QObject* parent = nullptr);

    // Returns true when the key is used up.
    bool AddStrCmdKeyPress(int key);
    void AddStrCmdKeyUp(int key);
    void AddStrCmdExit();
    void Str2Click();
    bool LBTailKeyPress(int key);
    void LBTailDblClick();
    void LBTailExit();

signals:
    // The template list covers the statistics panel while it is open.
    void statisticsCovered(bool covered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openTemplates();
    // Puts the selected template into the tail line; false when nothing is selected.
    bool takeTemplate();

    ConsolePanel& ui;
    FileSendPanel& m_fileSend;
    MacroPanel& m_macros;
};
