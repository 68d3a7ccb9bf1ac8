#include "session/Session.h"

#include "core/AnsiDecoder.h"
#include "core/CmdHistory.h"
#include "core/CodePage.h"
#include "core/LogLine.h"
#include "core/RxLogFormat.h"
#include "core/SendEncoding.h"
#include "serial/LineSettings.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace {
// A busy log file is handed to the system at most this often; a line after a pause
// goes at once, so `tail -f` follows without delay.
constexpr qint64 kLogFileFlushGapMs = 25;
} // namespace

SessionClock SessionClock::system() {
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return {[started] { return started->nsecsElapsed(); }, [] { return QTime::currentTime(); }};
}

Session::Session(CmdHistory& history, QObject* parent)
    : QObject(parent), m_history(history), m_clock(SessionClock::system()) {
    m_flush.setSingleShot(true);
    connect(&m_flush, &QTimer::timeout, this, &Session::flushLogFile);
    connect(&m_quiet, &PreciseDeadline::timeout, this, &Session::onQuiet);
    attachLink(makeDeviceLink(QString()));
}

// The one link of the session: whatever carries the bytes, they take the same road in and
// out.
void Session::attachLink(std::unique_ptr<DeviceLink> link) {
    m_link = std::move(link);
    connect(m_link.get(), &DeviceLink::readyRead, this, &Session::onReadyRead);
    connect(m_link.get(), &DeviceLink::lost, this, &Session::onLinkLost);
    connect(m_link.get(), &DeviceLink::bytesWritten, this, &Session::bytesWritten);
    connect(m_link.get(), &DeviceLink::opened, this, &Session::onLinkOpened);
    connect(m_link.get(), &DeviceLink::openFailed, this, &Session::openFailed);
    connect(m_link.get(), &DeviceLink::modemLinesChanged, this, &Session::modemLinesChanged);
    connect(m_link.get(), &DeviceLink::lineControlUnsupported, this,
            &Session::lineControlUnsupported);
}

Session::~Session() = default;

void Session::setClock(SessionClock clock) {
    m_clock = std::move(clock);
}

void Session::setTimeRx(qint32 ms) {
    m_options.timeRx = ms;
    m_assembler.setTimeRx(ms);
    arm();
}

void Session::setCharset(Charset charset) {
    if (charset == m_options.charset)
        return; // a setting saved again unchanged keeps a character half received
    m_options.charset = charset;
    m_rxText.setCharset(charset);
    emit charsetChanged(charset);
}

bool Session::open(const LineSettings& settings) {
    if (!sameLinkKind(settings.devicePath, m_link->settings().devicePath)) {
        m_link->close();
        attachLink(makeDeviceLink(settings.devicePath));
    }
    m_link->setPromptDelivery(m_diverted);
    if (!m_link->open(settings))
        return false;
    if (m_link->isOpen())
        onLinkOpened();
    return true;
}

void Session::onLinkOpened() {
    m_dtr = false;
    m_rts = false;
    arm();
    emit linkOpened();
}

bool Session::setDataTerminalReady(bool on) {
    if (!m_link->setDataTerminalReady(on))
        return false;
    m_dtr = on;
    emit lineControlsDriven();
    return true;
}

bool Session::setRequestToSend(bool on) {
    if (!m_link->setRequestToSend(on))
        return false;
    m_rts = on;
    emit lineControlsDriven();
    return true;
}

void Session::close() {
    if (m_link->isOpen())
        logOpenPacket();
    m_link->close();
}

// The link has handed over what it had read before it closed.
void Session::onLinkLost() {
    logOpenPacket();
    emit linkLost();
}

void Session::logOpenPacket() {
    // May come from inside a pass (a modal opened from the log output runs the event
    // loop): the assembler is whole between two reads, and the pass goes on after it.
    const bool inPass = m_busy;
    m_busy = true;
    const auto done = qScopeGuard([this, inPass] { m_busy = inPass; });
    if (m_link->isOpen())
        readWaiting();
    if (auto packet = m_assembler.onLineEnd(nowMs()))
        logPacket(*packet, true);
    arm();
    afterBatch();
}

// Reads what fits the packet buffer, read by read, each at the moment it came: a link
// that reports a stream's reads together, or a pass that comes late, cuts the packets
// where they would have been cut as the bytes came. The rest waits in the link and the
// driver, and readyRead comes again for it.
void Session::readWaiting() {
    for (;;) {
        const qint64 room = PacketAssembler::BufferSize - m_assembler.rxLen();
        const DeviceLink::Arrival arrival =
            m_link->readArrival(room > 0 ? room : PacketAssembler::BufferSize);
        if (arrival.bytes.isEmpty())
            break;
        m_rxBytes += arrival.bytes.size();
        if (m_diverted) {
            emit rawReceived(arrival.bytes);
            if (!m_link->isOpen())
                break;
            continue;
        }
        // The clock is read with each read taken: logging the packets before it takes
        // time, and the read's moment must not slide with it.
        const qint64 at = (m_clock.monotonicNs() - arrival.ageNs) / 1000000;
        const auto packets = m_assembler.onBytes(arrival.bytes, at);
        for (const auto& packet : packets)
            logPacket(packet);
        if (!m_link->isOpen())
            break;
    }
}

void Session::onReadyRead() {
    if (m_busy)
        return; // picked up by the pass that is running
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    readWaiting();
    arm();
    afterBatch();
}

void Session::onQuiet() {
    if (m_busy) {
        m_quiet.start(std::chrono::milliseconds(1));
        return;
    }
    // A close logs the packet being gathered: nothing is left to close here.
    if (!m_link->isOpen())
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    readWaiting();
    if (auto packet = m_assembler.onTimeout(nowMs()))
        logPacket(*packet);
    arm();
    afterBatch();
}

void Session::arm() {
    const auto due = m_assembler.wakeAt();
    if (!due || !m_link->isOpen()) {
        m_quiet.stop();
        return;
    }
    // In a stream every read moves the wake-up on by a frame; a timer already set a
    // little past the new one stands, so it is set once every few reads, not on each.
    // A link that reports a stream's reads together brings the next ones before the
    // timer: it is set past them. Only the stream's last line comes that much later;
    // its stamp is its deadline.
    const bool streaming = *due != m_assembler.deadline();
    const qint64 held = m_link->deliveryDelayMs();
    if (streaming && m_quiet.isActive() && m_armedForMs >= *due + held &&
        m_armedForMs <= *due + held + kStreamArmLeewayMs)
        return;
    m_armedForMs = *due + (streaming ? held + kStreamArmLeewayMs : 0);
    // Measured on the nanosecond clock, so the timer fires as the deadline passes and
    // not up to a millisecond after it.
    m_quiet.start(std::chrono::nanoseconds(m_armedForMs * 1000000 - m_clock.monotonicNs()));
}

void Session::logPacket(const PacketAssembler::Packet& packet, bool lineEnds) {
    const QByteArray text = m_rxText.wellFormed(packet.bytes);
    // The clock is read only for a time stamp that is shown; a close handled late is
    // stamped with the moment the packet closed.
    QTime closedAt;
    if (m_options.timeStamps) {
        const qint64 late = std::max<qint64>(0, nowMs() - packet.closedAtMs);
        closedAt = m_clock.timeOfDay().addMSecs(-late);
    }
    const RxLogFormat::Lines lines =
        RxLogFormat::format(packet.bytes, text, m_options.hexMode, m_options.timeStamps, closedAt,
                            m_options.byteCounts);
    if (lines.isEmpty())
        return;
    m_stats.packetLogged(packet.closedAtMs);
    m_statsChanged = true;
    emit packetReceived(packet.bytes, packet.closedAtMs);
    logLine(lines.logLine, lines.otherLine, lines.prefixLength);
    emit packetLogged(lines.logLine.size(),
                      !lineEnds && !packet.dataFollows && m_link->bytesAvailable() == 0);
}

// The statistics are reported once per batch of reads, not once per packet: a fast
// stream closes many packets in one pass and only the last values are ever seen.
void Session::afterBatch() {
    if (m_statsChanged) {
        m_statsChanged = false;
        emit statisticsChanged();
    }
    emit countersChanged();
}

void Session::logLine(const QByteArray& logLine, const QByteArray& otherLine,
                      qsizetype prefixLength) {
    const bool match =
        !m_options.filter.isEmpty() &&
        (m_options.deviceColours ? AnsiDecoder::stripped(logLine, prefixLength) : logLine)
            .contains(m_options.filter);
    const bool stopOnMatch = m_options.filterMode == FilterMode::StopOnMatch;
    if (stopOnMatch || m_options.filter.isEmpty() || match) {
        emit lineLogged(logLine, otherLine, prefixLength);
        if (m_logToFile)
            writeLogLine(logLine);
    }
    if (stopOnMatch && match)
        emit filterMatched();
}

// The history file holds the program's own code page whatever the traffic's is.
QByteArray Session::storedText(const QByteArray& traffic) const {
    if (m_options.charset == Charset::Windows1251)
        return traffic;
    return CodePage::encode(Charsets::decode(m_options.charset, traffic));
}

Session::SendResult Session::send(const SendRequest& request) {
    if (!m_link->isOpen())
        return SendResult::NotOpen;
    if (request.command.isEmpty())
        return SendResult::NothingToSend;
    if (request.recordHistory &&
        m_history.record(request.typed.isNull() ? storedText(request.command)
                                                : CodePage::encode(request.typed)))
        emit historyChanged();

    const bool hexMode = request.hexMode;
    const QByteArray converted =
        SendEncoding::ConvAddStr(request.tail, request.checksum.text, request.checksum.hexMode);
    SendEncoding::SendData data = SendEncoding::EncodeSendData(request.command, converted, hexMode);
    // "$XX" escapes may spell any bytes: the line shows them as the code page can, and a
    // NUL as a received one is shown. A raw NUL would end the line for every reader of C
    // strings: screen readers (AT-SPI) and the clipboard's takers.
    QByteArray& chars = hexMode ? data.otherText : data.primaryText;
    chars = Charsets::wellFormed(m_options.charset, chars).replace('\0', "<NULL>");
    // What the link has already read came before this command: it goes into its packet
    // now, and the purge drops only what is still in the driver. A send from inside a
    // running pass cannot start another: there the purge drops what waits, as it always
    // did.
    if (m_link->bytesAvailable() > 0) {
        onReadyRead();
        if (!m_link->isOpen())
            return SendResult::NotOpen;
    }
    m_link->purge();
    m_link->write(data.bytes);
    m_assembler.onSent(nowMs());
    ++m_txPackets;
    m_txBytes += data.bytes.size();
    emit countersChanged();

    const QByteArray prefix =
        LogLine::prefix(LogLine::Direction::Sent, m_options.timeStamps, m_clock.timeOfDay(),
                        m_options.byteCounts, data.bytes.size());
    const QByteArray line = prefix + data.primaryText;
    logLine(line, prefix + data.otherText, prefix.size());
    emit sent(line, hexMode);
    return SendResult::Sent;
}

void Session::setDiverted(bool on) {
    if (on == m_diverted)
        return;
    // The packet gathered so far came before the transfer and is logged; what still waits in
    // the link is the transfer's (a receiver's first prompt, often).
    if (on) {
        if (auto packet = m_assembler.onLineEnd(nowMs()))
            logPacket(*packet, true);
        afterBatch();
    }
    m_diverted = on;
    m_link->setPromptDelivery(on);
    arm();
    if (on && m_link->isOpen() && m_link->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &Session::onReadyRead);
}

bool Session::writeRaw(const QByteArray& bytes) {
    if (!m_link->isOpen())
        return false;
    if (bytes.isEmpty())
        return true;
    m_link->write(bytes);
    m_txBytes += bytes.size();
    emit countersChanged();
    return true;
}

QString Session::startLogFile(const QString& path) {
    const QString error = m_writer.open(path);
    m_logToFile = error.isEmpty();
    m_logCharset = m_options.charset;
    return error;
}

QString Session::stopLogFile() {
    m_logToFile = false;
    m_flush.stop();
    return m_writer.close();
}

void Session::writeLogLine(const QByteArray& line) {
    // One file, one code page: a change during logging does not mix two in it.
    const QByteArray bytes =
        m_logCharset == m_options.charset
            ? line
            : Charsets::encode(m_logCharset, Charsets::decode(m_options.charset, line));
    m_writer.append(bytes);
    const qint64 now = nowMs();
    const qint64 sinceFlush = now - m_lastFlushMs;
    if (m_writer.failed() || sinceFlush >= kLogFileFlushGapMs || sinceFlush < 0)
        flushLogFile();
    else if (!m_flush.isActive())
        // While a link's reads come in batches, the next batch hands the lines over; the
        // timer is for the last lines of a stream.
        m_flush.start(int(kLogFileFlushGapMs - sinceFlush + m_link->deliveryDelayMs()));
}

// A full disk would fail every later line too; one report and a clean stop leave the
// user a file that holds everything up to the failure.
void Session::flushLogFile() {
    m_flush.stop();
    m_lastFlushMs = nowMs();
    const QString error = m_writer.flush();
    if (error.isEmpty())
        return;
    stopLogFile();
    emit logFileFailed(error);
}

void Session::resetStatistics() {
    m_stats.reset();
    m_txPackets = 0;
}

void Session::resetByteCounters() {
    m_txBytes = 0;
    m_rxBytes = 0;
}

QString Session::byteCounters() const {
    return QStringLiteral("TX: %1 RX: %2").arg(m_txBytes).arg(m_rxBytes);
}
