#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

struct MainControls;
struct TerminalState;
class LogViews;
class Session;

// The one transmit operation every send goes through: the window's side of the
// session's send road (the busy guard, the room in the log, the open-port question
// and the labels of what went out).
class Transmitter : public QObject {
    Q_OBJECT
public:
    Transmitter(MainControls& ui, TerminalState& state, Session& session, LogViews& views,
                QObject* parent = nullptr);

    // command and tail are 8-bit text; hexMode is the data mode of this send.
    void SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode);
    bool portIsOpen() const;
    // A text to send, typed or stored, as bytes of the traffic's code page; and back.
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;

    // Shows the window that asks the user to open the port (modally).
    std::function<void()> showOpenPortError;
    // The history changed while HistoryRefresh is set: rebuild the history popup.
    std::function<void()> ReadOldCmd;
    // Adds a sent line to the sent-commands window while it is open.
    std::function<void(const QByteArray& line, bool hexMode)> WriteLogSendData;

    static constexpr int kMaxLinesBeforeClear = 10000;
    static constexpr qint64 kMaxRxCharsBeforeSend = 1000000;

private:
    void onSent(const QByteArray& logLine, bool hexMode);

    MainControls& ui;
    TerminalState& m_state;
    Session& m_session;
    LogViews& m_views;
};
