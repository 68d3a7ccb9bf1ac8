#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

struct MainControls;
struct TerminalState;
class CmdHistory;
class LogViews;
class SerialLink;

// The one transmit operation every send goes through.
class Transmitter : public QObject {
    Q_OBJECT
public:
    Transmitter(MainControls& ui, TerminalState& state, SerialLink& link, CmdHistory& history,
                LogViews& views, QObject* parent = nullptr);

    // command and tail are 8-bit text; hexMode is the data mode of this send.
    void SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode);
    bool portIsOpen() const;

    // Shows the window that asks the user to open the port (modally).
    std::function<void()> showOpenPortError;
    // The history changed while HistoryRefresh is set: rebuild the history popup.
    std::function<void()> ReadOldCmd;
    // Adds a sent line to the sent-commands window while it is open.
    std::function<void(const QByteArray& line, bool hexMode)> WriteLogSendData;

    static constexpr int kMaxLinesBeforeClear = 10000;
    static constexpr qint64 kMaxRxCharsBeforeSend = 1000000;

private:
    MainControls& ui;
    TerminalState& m_state;
    SerialLink& m_link;
    CmdHistory& m_history;
    LogViews& m_views;
};
