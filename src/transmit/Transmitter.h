#pragma once

#include <QByteArray>
#include <QObject>

class LogViews;
class Session;

// The one transmit operation every send goes through: the window's side of the
// session's send road (the busy guard, the room in the log, the open-port question
// and the labels of what went out).
class Transmitter : public QObject {
    Q_OBJECT
public:
    Transmitter(Session& session, LogViews& views, QObject* parent = nullptr);

    // command and tail are 8-bit text; hexMode is the data mode of this send.
    void sendBytes(const QByteArray& command, const QByteArray& tail, bool hexMode);
    // The same for texts, encoded in the traffic's code page; the history keeps the text
    // as typed wherever its own code page holds it.
    void sendText(const QString& command, const QString& tail, bool hexMode);
    // One HEX chunk of a file being sent: it goes out like any send but stays out of the
    // history.
    void sendFileChunk(const QByteArray& chunkText);
    bool portIsOpen() const;
    // A send is under way (a timer firing inside a modal it shows is dropped).
    bool isBusy() const { return m_busy; }
    // The window's data mode, which checksums in a tail read the console line in.
    bool hexMode() const;
    // Checksums in a tail are taken over the console line's text, whatever goes out.
    void setChecksumText(const QString& consoleText) { m_checksumText = consoleText; }
    // While the command list window is open its sends stay out of the history.
    void setCmdListOpen(bool open) { m_cmdListOpen = open; }
    // A text to send, typed or stored, as bytes of the traffic's code page; and back.
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;

signals:
    // A send found the port closed: the window that asks the user to open it is due
    // (modally, before the send returns).
    void openPortRequired();
    // A send changed the history.
    void historyChanged();
    // A line went out (for the sent-commands window).
    void lineSent(const QByteArray& line, bool hexMode);

private:
    enum class History { Record, Skip };
    // typed: the command as the user typed it, for the history.
    void send(const QByteArray& command, const QByteArray& tail, bool sendHex, History history,
              const QString& typed = QString());
    void onSent(const QByteArray& logLine, bool hexMode);

    Session& m_session;
    LogViews& m_views;
    bool m_busy = false;
    bool m_cmdListOpen = false;
    QString m_checksumText;
};
