#pragma once

#include <QByteArray>
#include <QString>

// Sending the bytes of a file through the port, one chunk per timer tick. Each
// chunk becomes HEX-mode send text that the one transmit operation decodes back
// into the same bytes; the window owns the button, the timer and the transmit.
class FileSender {
public:
    // The file is read into a buffer of this size; a file that fills it is refused,
    // so the largest file sent is one byte smaller.
    static constexpr qsizetype BufferSize = 1048575;
    static constexpr qsizetype MaxFileSize = BufferSize - 1;
    static constexpr int ChunkSize = 64;

    static constexpr const char* LargeFileMessage = "Large file! Max size 1MB.";
    static constexpr const char* IdleCaption = "Send File...";
    static constexpr const char* SendingCaption = "Stop send file";
    static constexpr const char* InitialProgress = "SendFile 0 0 ";

    enum class Start {
        Started,    // button to SendingCaption, enable the timer
        TooLarge,   // show LargeFileMessage
        ReadFailed, // show StartResult::error, the system's text
        PortClosed, // show the port-open-error window
    };
    struct StartResult {
        Start status;
        QString error;
    };
    // The user chose a file while idle. Nothing is sent unless it returns Started.
    StartResult start(const QString& path, bool portIsOpen);
    // The same for bytes already in memory.
    StartResult start(QByteArray bytes, bool portIsOpen);

    // The button pressed while sending: back to idle, the rest is dropped.
    void stop();

    enum class Step {
        Finished, // stop the timer, button to IdleCaption
        Wait,     // a send is in progress; try again next tick
        Send,     // show progress, then send chunkText in HEX mode with an empty tail
    };
    struct TickResult {
        Step step;
        QByteArray chunkText; // "48 65 6C " ... (each byte, two digits and a space)
        QString progress;     // "SendFile: " + bytes taken + " " + bytes left
    };
    // One timer tick. A closed port ends the transfer quietly.
    TickResult tick(bool portIsOpen, bool sendBusy);

    // How many bytes may wait in the port's queues before the next chunk goes: about
    // QueueAheadMs of the line at its baud rate (ten bits a byte), and never less than one
    // chunk. A fast port then never runs dry between two ticks, and a slow one holds no more
    // than today's one chunk, so a stop takes effect on the line at once.
    static constexpr int QueueAheadMs = 4;
    static qint64 queueAhead(qint32 baudRate);

    bool isSending() const { return m_sending; }
    QString buttonCaption() const;
    qsizetype position() const { return m_position; }
    qsizetype remaining() const { return m_data.size() - m_position; }

private:
    void reset();

    QByteArray m_data;
    qsizetype m_position = 0;
    bool m_sending = false;
};
