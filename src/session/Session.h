#pragma once

#include "core/Charset.h"
#include "core/LogFileWriter.h"
#include "core/PacketAssembler.h"
#include "core/RxStatistics.h"
#include "serial/DeviceLink.h"
#include "session/PreciseDeadline.h"

#include <QByteArray>
#include <QObject>
#include <QTime>
#include <QTimer>

#include <functional>
#include <memory>

class CmdHistory;
struct LineSettings;

// How a filter line acts on the log.
enum class FilterMode {
    StopOnMatch,  // every line is shown; a matching one pauses the log
    OnlyMatching, // only matching lines are shown (and written to the log file)
};

// What the user chose for the log, taken in as values when a control changes and
// never read back from a window.
struct SessionOptions {
    bool timeStamps = false;
    bool byteCounts = false;
    bool hexMode = false; // the data mode received packets are shown in
    QByteArray filter;    // in the traffic's code page; empty shows every line
    FilterMode filterMode = FilterMode::StopOnMatch;
    qint32 timeRx = 0; // ms of silence that close a packet
    // How text is sent, shown and logged: commands come in encoded in it, and every
    // logged line is in it. The stored files keep their own code page.
    Charset charset = Charset::Windows1251;
    // The device's ANSI colours are drawn, their sequences not shown: the filter then
    // matches the text without them, as the user sees it.
    bool deviceColours = false;
};

// The one source of time of a session, so that tests can hold it still.
struct SessionClock {
    std::function<qint64()> monotonicNs; // a steady clock in nanoseconds
    std::function<QTime()> timeOfDay;    // the time stamps of logged lines
    static SessionClock system();
};

// One open conversation with a device, without a window: the link, packets gathered
// from it and their deadline, the statistics and byte counters, the send road (history,
// encoding, purge, write), the logged line pairs with the filter's decision, and the
// log file. Windows set its options and show what its signals report.
class Session : public QObject {
    Q_OBJECT
public:
    // The history must outlive the session; sends are recorded in it.
    explicit Session(CmdHistory& history, QObject* parent = nullptr);
    ~Session() override;

    void setClock(SessionClock clock);
    // Now on the session's monotonic clock, in ms: the time of the packets it reports.
    qint64 clockMs() const { return nowMs(); }

    const SessionOptions& options() const { return m_options; }
    void setTimeStamps(bool on) { m_options.timeStamps = on; }
    void setByteCounts(bool on) { m_options.byteCounts = on; }
    void setHexMode(bool on) { m_options.hexMode = on; }
    void setFilter(const QByteArray& filter) { m_options.filter = filter; }
    void setFilterMode(FilterMode mode) { m_options.filterMode = mode; }
    void setDeviceColours(bool on) { m_options.deviceColours = on; }
    // The deadline of the packet being gathered moves with it.
    void setTimeRx(qint32 ms);
    // The lines logged from now on are in the new code page (a log file already open
    // keeps the one it was started with); part of a character waiting is given up.
    void setCharset(Charset charset);

    // Opens the port, or the network port the path names. False when the open failed at
    // once (linkError() says why); an open that takes time is isOpening() until
    // linkOpened() or openFailed().
    bool open(const LineSettings& settings);
    // Closes the port, or gives up an open under way; the packet being gathered is
    // logged first.
    void close();
    // Logs the packet being gathered now, with every byte the link has read: the line
    // ends (a close, a loss, the end of the run), and a device's last words before it
    // went are what its user needs most. No answer-driven send follows it.
    void logOpenPacket();
    // False once the device behind the open port is gone.
    bool probe() { return m_link->probe(); }
    bool isOpen() const { return m_link->isOpen(); }
    bool isOpening() const { return m_link->isOpening(); }
    // The line settings of the last open, whether or not it worked.
    const LineSettings& openSettings() const { return m_link->settings(); }
    // Why the last open failed, or why the link was lost: its kind, and the words for the
    // user. None after an open that worked.
    const LinkError& linkError() const { return m_link->lastError(); }
    // Bytes written but not yet on the line.
    qint64 bytesToWrite() const { return m_link->bytesToWrite(); }
    // Bytes read from the device that the session has not taken yet.
    qint64 bytesAvailable() const { return m_link->bytesAvailable(); }

    // The line controls of the open port; false where it cannot drive them (and
    // lineControlRefusal() then says why).
    // The port opens with both lines off; lineControlsDriven() tells each change made here,
    // whoever made it (the window's menu or a script).
    bool setDataTerminalReady(bool on);
    bool setRequestToSend(bool on);
    bool dataTerminalReady() const { return m_dtr; }
    bool requestToSend() const { return m_rts; }
    bool sendBreak() { return m_link->sendBreak(); }
    QString lineControlRefusal() const { return m_link->lineControlRefusal(); }
    // The modem input lines (ModemLine bits); none while the port cannot tell them.
    std::optional<quint8> modemLines() const { return m_link->modemLines(); }
    // Line errors (framing, parity, overrun, break) counted since the port opened; none
    // while it cannot count them, and lineErrorRefusal() says why.
    std::optional<LineErrorCounts> lineErrors() const { return m_link->lineErrors(); }
    QString lineErrorRefusal() const { return m_link->lineErrorRefusal(); }

    // Checksum templates in a tail are taken over this text, read in its own data
    // mode, whatever command goes out.
    struct ChecksumSource {
        QByteArray text;
        bool hexMode = false;
    };
    // One command to send, as the window hands it over. Every field has its default, so
    // that a request names only the fields it sets.
    struct SendRequest {
        QByteArray command{}; // in the traffic's code page; hex pairs in hex mode
        QByteArray tail{};    // "$XX" escapes and checksum templates, appended as text
        bool hexMode = false; // the data mode of this send
        ChecksumSource checksum{};
        // The command goes into the history, as typed when the text is given (the
        // traffic's code page may hold less of it than the history's).
        bool recordHistory = false;
        QString typed{};
    };
    enum class SendResult { NotOpen, NothingToSend, Sent };
    // Encodes the command and its tail, purges and writes, counts and logs the sent
    // line pair.
    SendResult send(const SendRequest& request);

    // A file transfer takes the line over: while the line is diverted, every byte read goes
    // out through rawReceived instead of into packets and the log, and writeRaw puts bytes
    // on the line as they are, without encoding, purge or log line. The counters count both.
    // Diverting logs the packet being gathered first: those bytes came before the transfer;
    // what the link holds unread is the transfer's.
    void setDiverted(bool on);
    bool isDiverted() const { return m_diverted; }
    // False where the port is not open.
    bool writeRaw(const QByteArray& bytes);

    // A line pair for the log, in the traffic's code page: the filter decides whether it
    // is shown and written to the log file, and whether it pauses the log.
    // prefixLength: bytes of time and count in front of both, never part of the traffic.
    void logLine(const QByteArray& logLine, const QByteArray& otherLine,
                 qsizetype prefixLength = 0);

    // The log file: every shown log line, from start to stop, in the code page of the
    // traffic when it was started.
    // Both return the system's error text, or an empty string.
    QString startLogFile(const QString& path);
    QString stopLogFile();
    bool logFileOpen() const { return m_logToFile; }

    qint64 txBytes() const { return m_txBytes; }
    qint64 rxBytes() const { return m_rxBytes; }
    qint32 txPackets() const { return m_txPackets; }
    const RxStatistics& statistics() const { return m_stats; }
    // Received packets, their gaps and the sent-packet count start again.
    void resetStatistics();
    void resetByteCounters();
    // "TX: n RX: n"
    QString byteCounters() const;

signals:
    // A shown line pair: logLine for the main log, otherLine for its companion; both begin
    // with the same prefix of prefixLength bytes (time and count, or nothing).
    void lineLogged(const QByteArray& logLine, const QByteArray& otherLine, qsizetype prefixLength);
    // In StopOnMatch mode a line matched the filter: the log pauses after it.
    void filterMatched();
    // A received packet was logged (shown or filtered out); lineQuiet: nothing more
    // has arrived since, so an answer-driven send may follow.
    void packetLogged(qsizetype logChars, bool lineQuiet);
    // A received packet closed: its bytes as they came, whatever the code page, and the
    // moment it closed on the session's clock (clockMs()).
    void packetReceived(const QByteArray& bytes, qint64 closedAtMs);
    // Bytes read while the line is diverted.
    void rawReceived(const QByteArray& bytes);
    // A send went out; logLine is its line in the log.
    void sent(const QByteArray& logLine, bool hexMode);
    // A send changed the history.
    void historyChanged();
    // Once per batch of reads in which packets were logged.
    void statisticsChanged();
    // Bytes went out or were read (once per batch of reads).
    void countersChanged();
    // The device went away; the port has been closed, and what it sent before is logged.
    void linkLost();
    // Sent bytes left the link's own buffer: room for the next ones.
    void bytesWritten();
    // The port was opened (first time or again after a loss).
    void linkOpened();
    // An open that took its time failed; linkError() says why.
    void openFailed();
    // The modem lines (ModemLine bits) as the device reports them.
    void modemLinesChanged(quint8 lines);
    // DTR or RTS was set through the session.
    void lineControlsDriven();
    // The port turned out not to drive DTR and RTS; lineControlRefusal() says why.
    void lineControlUnsupported();
    // Writing the log file failed; the file has been closed with what it held.
    void logFileFailed(const QString& error);
    // The traffic's code page changed: texts shown or matched in it are encoded anew.
    void charsetChanged(Charset charset);

private:
    void attachLink(std::unique_ptr<DeviceLink> link);
    void onLinkOpened();
    void onReadyRead();
    void onQuiet();
    void readWaiting();
    void onLinkLost();
    void logPacket(const PacketAssembler::Packet& packet, bool lineEnds = false);
    void arm();
    void afterBatch();
    void writeLogLine(const QByteArray& line);
    QByteArray storedText(const QByteArray& traffic) const;
    void flushLogFile();
    qint64 nowMs() const { return m_clock.monotonicNs() / 1000000; }

    CmdHistory& m_history;
    SessionOptions m_options;
    SessionClock m_clock;
    std::unique_ptr<DeviceLink> m_link;
    PacketAssembler m_assembler;
    StreamDecoder m_rxText; // the part of a character that the next packet completes
    RxStatistics m_stats;
    PreciseDeadline m_quiet;
    qint64 m_armedForMs = 0; // when m_quiet fires, while it is active
    static constexpr qint64 kStreamArmLeewayMs = 3;
    LogFileWriter m_writer;
    QTimer m_flush;
    qint64 m_txBytes = 0;
    qint64 m_rxBytes = 0;
    qint32 m_txPackets = 0;
    qint64 m_lastFlushMs = 0;
    bool m_logToFile = false;
    Charset m_logCharset = Charset::Windows1251;
    bool m_statsChanged = false;
    bool m_diverted = false;
    bool m_dtr = false;
    bool m_rts = false;
    bool m_busy = false; // a modal opened from inside the log output must not re-enter
};
