#pragma once

#include "core/CommandFileSequence.h"

#include <QByteArray>
#include <QList>
#include <QObject>

struct MainControls;
struct TerminalState;
class IModalHost;
class MacroStore;
class MainSettings;
class QWidget;
class Transmitter;

inline constexpr char kAllCommandsSent[] = "All commands sent";
inline constexpr char kLargeFile[] = "Large file!";

// A text command file loaded over the macro grid: its lines, which of them goes out
// next, and the list the user clicks to send or copy one line.
class CommandFileList : public QObject {
    Q_OBJECT
public:
    CommandFileList(MainControls& ui, TerminalState& state, Transmitter& transmitter,
                    IModalHost& modal, const MacroStore& macros, const MainSettings& settings,
                    QWidget* dialogParent, QObject* parent = nullptr);

    // Loads a file (tag 0) or puts the macro panel back (tag 1).
    void ButtonReadFileClick();
    void OldCmdListClick();

    CommandFileSequence& sequence() { return m_sequence; }
    void sendLine(qsizetype index);
    void sendConsoleLine();
    bool portIsOpen() const;
    // Fills the list from the file's lines again, after the code page changed.
    void showLines();
    // The sequence keeps the index and the pending flag; the shared state mirrors them.

private:
    void load();
    void unload();

    MainControls& ui;
    TerminalState& m_state;
    Transmitter& m_transmitter;
    IModalHost& m_modal;
    const MacroStore& m_macros;
    const MainSettings& m_settings;
    QWidget* m_dialogParent;
    CommandFileSequence m_sequence;
    QList<QByteArray> m_lines;
    int m_listNameWidth = 0; // the title's width before a file widened it
};
