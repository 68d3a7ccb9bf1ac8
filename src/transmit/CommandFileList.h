#pragma once

#include "core/SendMode.h"

#include "core/CommandFileSequence.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class CommandFilePanel;
class ConsolePanel;
class MacroGrid;
class SendModeBar;
class IModalHost;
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
    CommandFileList(CommandFilePanel& panel, ConsolePanel& console, SendModeBar& modes,
                    MacroGrid& macros, Transmitter& transmitter, IModalHost& modal,
                    const MainSettings& settings, QObject* parent = nullptr);

    // Loads a file (tag 0) or puts the macro panel back (tag 1).
    void ButtonReadFileClick();
    void OldCmdListClick();

    CommandFileSequence& sequence() { return m_sequence; }
    void sendLine(qsizetype index);
    void sendConsoleLine();
    bool portIsOpen() const;
    // A command file is shown in place of the macros.
    bool isLoaded() const { return m_loaded; }
    // The history popup follows the sends (only after a command file was put away once).
    bool refreshesHistory() const { return m_historyRefresh; }
    // What a click on a line does depends on the send mode.
    void followSendMode(SendMode mode) { m_mode = mode; }

    // Fills the list from the file's lines again, after the code page changed.
    void showLines();
    // The history as read at start-up, which the list holds while no file is loaded.
    void showHistory(const QStringList& entries);

signals:
    void loadedChanged(bool loaded);
    // The sequence keeps the index and the pending flag; the shared state mirrors them.

private:
    void load();
    void unload();

    CommandFilePanel& ui;
    ConsolePanel& m_console;
    SendModeBar& m_modes;
    MacroGrid& m_macros;
    bool m_loaded = false;
    bool m_historyRefresh = false;
    SendMode m_mode = SendMode::Manual;
    Transmitter& m_transmitter;
    IModalHost& m_modal;
    const MainSettings& m_settings;
    CommandFileSequence m_sequence;
    QList<QByteArray> m_lines;
};
