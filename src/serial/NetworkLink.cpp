#include "NetworkLink.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

// The COM port option's stop sizes: 1 one, 2 two, 3 one and a half. The device gets what
// a local port would: one and a half exist only at 5 data bits, and "1,5" is two beyond.
quint8 stopSizeFor(const LineSettings& settings) {
    if (settings.stopBitsIndex == 0)
        return 1;
    return settings.stopBitsIndex == 1 && settings.dataBits == 5 ? 3 : 2;
}

QString stopSizeText(quint32 size) {
    return size == 1   ? QStringLiteral("1")
           : size == 3 ? QStringLiteral("1,5")
                       : QString::number(size);
}

quint8 parityCode(Parity parity) {
    switch (parity) {
    case Parity::Odd:
        return TelnetComPort::kParityOdd;
    case Parity::Even:
        return TelnetComPort::kParityEven;
    case Parity::Mark:
        return TelnetComPort::kParityMark;
    case Parity::Space:
        return TelnetComPort::kParitySpace;
    case Parity::None:
        break;
    }
    return TelnetComPort::kParityNone;
}

QString parityText(quint32 code) {
    static const char* const kNames[] = {"none", "odd", "even", "mark", "space"};
    return code >= 1 && code <= 5 ? QString::fromLatin1(kNames[code - 1])
                                  : QStringLiteral("code %1").arg(code);
}

quint8 flowCode(FlowControl flow) {
    switch (flow) {
    case FlowControl::RtsCts:
        return TelnetComPort::kHardwareFlowControl;
    case FlowControl::XonXoff:
        return TelnetComPort::kXonXoffFlowControl;
    case FlowControl::None:
        break;
    }
    return TelnetComPort::kNoFlowControl;
}

bool answersFlow(quint32 value) {
    return value >= TelnetComPort::kNoFlowControl && value <= TelnetComPort::kHardwareFlowControl;
}

QString flowText(quint32 code) {
    switch (code) {
    case TelnetComPort::kNoFlowControl:
        return QStringLiteral("none");
    case TelnetComPort::kXonXoffFlowControl:
        return QStringLiteral("XON/XOFF");
    case TelnetComPort::kHardwareFlowControl:
        return QStringLiteral("RTS/CTS");
    default:
        return QStringLiteral("code %1").arg(code);
    }
}

bool answersDtr(quint32 value) {
    return value == TelnetComPort::kDtrOn || value == TelnetComPort::kDtrOff;
}

bool answersRts(quint32 value) {
    return value == TelnetComPort::kRtsOn || value == TelnetComPort::kRtsOff;
}

QString stoppedAnswering() {
    return QStringLiteral("the server stopped answering (no reply for %1 s)")
        .arg(NetworkLink::kNoReplyMs / 1000);
}

// What a server wrote before it hung up on an open, for the message: printable characters
// only and not much of them, since they are whatever the other side chose to send.
QString serverWords(const QByteArray& bytes) {
    QString words;
    for (const char c : bytes.left(200))
        words += (c >= 0x20 && c < 0x7f) ? QChar::fromLatin1(c) : QChar(u' ');
    words = words.simplified();
    return words.size() > 80 ? words.left(80) + QStringLiteral("…") : words;
}

// What the socket's error means for the user; a loss that is none of these is a loss all
// the same, and an open that failed for another reason says it in words.
LinkError::Kind kindOf(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return LinkError::Kind::Refused;
    case QAbstractSocket::HostNotFoundError:
        return LinkError::Kind::NameNotResolved;
    case QAbstractSocket::NetworkError: // no route to the host or its network
        return LinkError::Kind::Unreachable;
    case QAbstractSocket::SocketTimeoutError:
        return LinkError::Kind::TimedOut;
    case QAbstractSocket::RemoteHostClosedError:
        return LinkError::Kind::ClosedByServer;
    default:
        return LinkError::Kind::Other;
    }
}

} // namespace

NetworkLink::NetworkLink(QObject* parent) : DeviceLink(parent) {
    // A full buffer stops reading from the network, so a fast server is held back by TCP
    // itself instead of filling memory.
    m_socket.setReadBufferSize(kReadBufferSize);
    m_deadline.setSingleShot(true);
    m_controlWait.setSingleShot(true);
    m_controlWait.setInterval(kControlAnswerMs);
    m_breakEnd.setSingleShot(true);
    m_answerCheck.setInterval(kAnswerCheckMs);
    connect(&m_answerCheck, &QTimer::timeout, this, &NetworkLink::checkAnswers);
    connect(&m_breakEnd, &QTimer::timeout, this, [this] {
        if (isOpen())
            send(TelnetComPort::setControl(TelnetComPort::kBreakOff));
    });
    connect(&m_socket, &QTcpSocket::connected, this, &NetworkLink::onConnected);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &NetworkLink::bytesWritten);
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
        pull();
        if (isOpen() && !m_in.isEmpty())
            emit readyRead();
    });
    connect(&m_socket, &QAbstractSocket::errorOccurred, this, &NetworkLink::onSocketError);
    connect(&m_deadline, &QTimer::timeout, this, &NetworkLink::onTimeout);
    connect(&m_controlWait, &QTimer::timeout, this, [this] {
        if (m_controlsAwaited == 0)
            return;
        m_controlsAwaited = 0;
        if (m_controlsSupported) {
            m_controlsSupported = false;
            emit lineControlUnsupported();
        }
    });
}

NetworkLink::~NetworkLink() {
    // The socket must not report its closing to a half-destroyed link.
    m_socket.disconnect(this);
    m_socket.abort();
}

QString NetworkLink::where() const {
    return m_settings.devicePath.trimmed();
}

bool NetworkLink::open(const LineSettings& settings) {
    close();
    m_settings = settings;
    setError({});
    const NetworkAddressCheck check = parseNetworkAddress(settings.devicePath);
    if (!check.problem.isEmpty()) {
        setError({LinkError::Kind::Other, QStringLiteral("%1: %2").arg(where(), check.problem)});
        return false;
    }
    m_address = check.address;
    m_codec = TelnetComPort();
    m_in.clear();
    m_awaited = 0;
    m_controlsAwaited = 0;
    m_controlsSupported = true;
    m_modemLines.reset();
    m_state = State::Connecting;
    m_deadline.start(kConnectTimeoutMs);
    // The name is looked up in the background: the event loop keeps running meanwhile.
    m_socket.connectToHost(m_address.host, m_address.port);
    return true;
}

void NetworkLink::onConnected() {
    if (m_state != State::Connecting)
        return;
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    watchForSilence();
    if (!rfc2217()) {
        finishOpen();
        return;
    }
    m_state = State::Negotiating;
    m_deadline.start(kNegotiationTimeoutMs);
    send(m_codec.start());
}

// The system asks a quiet server whether it is still there, and drops the connection when
// it is not; the socket's error then closes the link. No user time-out (TCP_USER_TIMEOUT) for
// bytes on their way: the system applies it as well to a server that answers but takes
// nothing for a while (its device slower than the sender), and a long send to a slow device
// would be cut. checkAnswers() tells the two apart.
void NetworkLink::watchForSilence() {
    const int fd = int(m_socket.socketDescriptor());
    const auto set = [fd](int level, int option, int value) {
        ::setsockopt(fd, level, option, &value, sizeof value);
    };
    set(SOL_SOCKET, SO_KEEPALIVE, 1);
    set(IPPROTO_TCP, TCP_KEEPIDLE, kKeepAliveIdleS);
    set(IPPROTO_TCP, TCP_KEEPINTVL, kKeepAliveIntervalS);
    set(IPPROTO_TCP, TCP_KEEPCNT, kKeepAliveProbes);
}

void NetworkLink::send(const QByteArray& bytes) {
    m_socket.write(bytes);
    // Keep-alive questions wait while bytes are unacknowledged: a server that vanished
    // with bytes on their way is found by looking.
    if (isOpen() && !m_answerCheck.isActive()) {
        m_silentChecks = 0;
        m_answerCheck.start();
    }
}

// True while the system waits for an answer (to bytes sent or to a question about a closed
// window) and has heard nothing at all from the server for kNoReplyMs. A server that takes
// nothing but answers the questions is not silent.
bool NetworkLink::serverSilent() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(int(m_socket.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    const bool waiting = info.tcpi_unacked > 0 || info.tcpi_probes > 0;
    return waiting && info.tcpi_last_ack_recv >= quint32(kNoReplyMs) &&
           info.tcpi_last_data_recv >= quint32(kNoReplyMs);
}

void NetworkLink::checkAnswers() {
    if (!isOpen()) {
        m_answerCheck.stop();
        return;
    }
    // Twice in a row: a question to a server that answers may be on its way at one look,
    // and is answered long before the next.
    if (serverSilent()) {
        if (++m_silentChecks >= 2)
            closeLost(LinkError::Kind::TimedOut, stoppedAnswering());
        return;
    }
    m_silentChecks = 0;
    if (bytesToWrite() == 0)
        m_answerCheck.stop();
}

void NetworkLink::sendLineSettings() {
    m_awaited = Baud | DataSize | Parity | StopSize | Flow;
    QByteArray out = TelnetComPort::setBaudRate(quint32(m_settings.baudRate));
    out += TelnetComPort::setDataSize(quint8(m_settings.dataBits));
    out += TelnetComPort::setParity(parityCode(m_settings.parity));
    out += TelnetComPort::setStopSize(stopSizeFor(m_settings));
    out += TelnetComPort::setControl(flowCode(m_settings.flow));
    send(out);
}

void NetworkLink::handle(const TelnetComPort::Event& event) {
    using Kind = TelnetComPort::Event::Kind;
    switch (event.kind) {
    case Kind::ComPortAccepted:
        if (m_state == State::Negotiating)
            sendLineSettings();
        return;
    case Kind::ComPortRefused:
        if (m_state == State::Negotiating)
            failOpen(LinkError::Kind::Other,
                     QStringLiteral("the server refuses the COM port option (RFC 2217)"));
        return;
    case Kind::BaudRate:
        if (m_state != State::Negotiating || !(m_awaited & Baud))
            return;
        // A server that rounds or ignores the rate would talk to the device at another
        // speed than the one the user sees.
        if (event.value != quint32(m_settings.baudRate)) {
            failOpen(LinkError::Kind::Other,
                     QStringLiteral("the server does not confirm %1 baud (it answered %2)")
                         .arg(m_settings.baudRate)
                         .arg(event.value));
            return;
        }
        m_awaited &= ~unsigned(Baud);
        break;
    case Kind::DataSize:
        m_awaited &= ~unsigned(DataSize);
        break;
    case Kind::Parity:
        if (m_state != State::Negotiating || !(m_awaited & Parity))
            return;
        // Bytes framed otherwise than the device frames them arrive garbled, and nothing
        // would say why.
        if (event.value != parityCode(m_settings.parity)) {
            failOpen(LinkError::Kind::Other,
                     QStringLiteral("the server does not confirm %1 parity (it answered %2)")
                         .arg(parityText(parityCode(m_settings.parity)), parityText(event.value)));
            return;
        }
        m_awaited &= ~unsigned(Parity);
        break;
    case Kind::StopSize:
        m_awaited &= ~unsigned(StopSize);
        break;
    case Kind::Control:
        if (answersFlow(event.value)) {
            if (m_state != State::Negotiating || !(m_awaited & Flow))
                return;
            if (event.value != flowCode(m_settings.flow)) {
                failOpen(LinkError::Kind::Other,
                         QStringLiteral("the server does not confirm %1 flow control (it "
                                        "answered %2)")
                             .arg(flowText(flowCode(m_settings.flow)), flowText(event.value)));
                return;
            }
            m_awaited &= ~unsigned(Flow);
            break;
        }
        if ((answersDtr(event.value) || answersRts(event.value)) && m_controlsAwaited > 0 &&
            --m_controlsAwaited == 0)
            m_controlWait.stop();
        return;
    case Kind::ModemState: {
        const quint8 lines = quint8(event.value) & 0xf0;
        if (lines != m_modemLines) { // the first report counts too: the lines become known
            m_modemLines = lines;
            emit modemLinesChanged(lines);
        }
        return;
    }
    case Kind::LineState:
        if (m_state == State::Open)
            countLineErrors(quint8(event.value));
        return;
    }
    if (m_state == State::Negotiating && m_awaited == 0)
        finishOpen();
}

void NetworkLink::finishOpen() {
    m_deadline.stop();
    m_state = State::Open;
    if (rfc2217()) {
        // Both lines off, as a local port is opened.
        requestControl(TelnetComPort::kDtrOff);
        requestControl(TelnetComPort::kRtsOff);
        m_lineErrors = {};
        send(TelnetComPort::setLineStateMask(
            TelnetComPort::kOverrunError | TelnetComPort::kParityError |
            TelnetComPort::kFramingError | TelnetComPort::kBreakDetected));
    }
    emit opened();
    if (isOpen() && !m_in.isEmpty())
        emit readyRead();
}

// Each notice is one event of each kind it names; the server sends one per change.
void NetworkLink::countLineErrors(quint8 state) {
    if (state & TelnetComPort::kOverrunError)
        ++m_lineErrors.overrun;
    if (state & TelnetComPort::kParityError)
        ++m_lineErrors.parity;
    if (state & TelnetComPort::kFramingError)
        ++m_lineErrors.framing;
    if (state & TelnetComPort::kBreakDetected)
        ++m_lineErrors.breaks;
}

std::optional<LineErrorCounts> NetworkLink::lineErrors() const {
    if (!isOpen() || !rfc2217())
        return std::nullopt;
    return m_lineErrors;
}

QString NetworkLink::lineErrorRefusal() const {
    return isOpen() && !rfc2217() ? QStringLiteral("a raw TCP port carries the data only")
                                  : QString();
}

void NetworkLink::requestControl(quint8 value) {
    send(TelnetComPort::setControl(value));
    ++m_controlsAwaited;
    m_controlWait.start();
}

bool NetworkLink::setDataTerminalReady(bool on) {
    if (!isOpen() || !rfc2217())
        return false;
    requestControl(on ? TelnetComPort::kDtrOn : TelnetComPort::kDtrOff);
    return true;
}

bool NetworkLink::setRequestToSend(bool on) {
    if (!isOpen() || !rfc2217())
        return false;
    requestControl(on ? TelnetComPort::kRtsOn : TelnetComPort::kRtsOff);
    return true;
}

// The server answers a break as it likes (ser2net confirms both ends as "on"); the line
// returns to normal with the request that ends it, answered or not.
bool NetworkLink::sendBreak(int ms) {
    if (!isOpen() || !rfc2217())
        return false;
    send(TelnetComPort::setControl(TelnetComPort::kBreakOn));
    m_breakEnd.start(ms);
    return true;
}

QString NetworkLink::lineControlRefusal() const {
    if (!rfc2217())
        return QStringLiteral("a raw TCP port carries the data only");
    if (!m_controlsSupported)
        return QStringLiteral("the port server does not confirm DTR and RTS");
    return {};
}

// Moves what the socket holds into the data buffer, answering the negotiation on the way.
void NetworkLink::pull() {
    while (m_state != State::Closed && m_in.size() < kReadBufferSize &&
           m_socket.bytesAvailable() > 0) {
        const QByteArray chunk = m_socket.read(kReadBufferSize - m_in.size());
        if (!rfc2217()) {
            m_in += chunk;
            continue;
        }
        const TelnetComPort::Result r = m_codec.feed(chunk);
        m_in += r.data;
        if (!r.reply.isEmpty())
            send(r.reply);
        for (const TelnetComPort::Event& e : r.events) {
            handle(e);
            if (m_state == State::Closed)
                return;
        }
    }
}

void NetworkLink::onSocketError() {
    if (m_state == State::Closed)
        return;
    const QAbstractSocket::SocketError error = m_socket.error();
    const LinkError::Kind kind = kindOf(error);
    QString reason = m_socket.errorString();
    if (error == QAbstractSocket::RemoteHostClosedError)
        reason = QStringLiteral("the server closed the connection");
    else if (error == QAbstractSocket::SocketTimeoutError && isOpen())
        reason = stoppedAnswering(); // the keep-alive questions went unanswered
    else if (error == QAbstractSocket::HostNotFoundError)
        reason = QStringLiteral("host %1 not found (%2)").arg(m_address.host, reason);
    // The last bytes the server sent before it went are read first: data for an open link,
    // the server's own words for an open it turned down.
    pull();
    if (isOpening()) {
        const QString words = serverWords(m_in);
        if (!words.isEmpty())
            reason += QStringLiteral(" (it said: %1)").arg(words);
        failOpen(kind, reason);
        return;
    }
    if (isOpen() && !m_in.isEmpty())
        emit readyRead();
    if (isOpen())
        closeLost(kind == LinkError::Kind::Other ? LinkError::Kind::Lost : kind, reason);
}

void NetworkLink::onTimeout() {
    if (m_state == State::Connecting) {
        failOpen(LinkError::Kind::TimedOut,
                 QStringLiteral("connection timed out (no answer within %1 s)")
                     .arg(kConnectTimeoutMs / 1000));
    } else if (m_state == State::Negotiating) {
        failOpen(LinkError::Kind::TimedOut,
                 m_awaited == 0 ? QStringLiteral("the server does not answer the RFC 2217 "
                                                 "negotiation (no answer within %1 s)")
                                      .arg(kNegotiationTimeoutMs / 1000)
                                : QStringLiteral("the server did not confirm the %1 within %2 s")
                                      .arg(unconfirmedSettings())
                                      .arg(kNegotiationTimeoutMs / 1000));
    }
}

// The line settings the server has not confirmed yet, in the port bar's words.
QString NetworkLink::unconfirmedSettings() const {
    QStringList names;
    if (m_awaited & Baud)
        names << QStringLiteral("baud rate (%1)").arg(m_settings.baudRate);
    if (m_awaited & DataSize)
        names << QStringLiteral("data bits (%1)").arg(m_settings.dataBits);
    if (m_awaited & Parity)
        names << QStringLiteral("parity (%1)").arg(parityText(parityCode(m_settings.parity)));
    if (m_awaited & Flow)
        names << QStringLiteral("flow control (%1)").arg(flowText(flowCode(m_settings.flow)));
    if (m_awaited & StopSize)
        names << QStringLiteral("stop bits (%1)").arg(stopSizeText(stopSizeFor(m_settings)));
    return names.join(QStringLiteral(", "));
}

void NetworkLink::failOpen(LinkError::Kind kind, const QString& reason) {
    setError({kind, QStringLiteral("%1: %2").arg(where(), reason)});
    reset();
    emit openFailed();
}

void NetworkLink::closeLost(LinkError::Kind kind, const QString& reason) {
    setError({kind, QStringLiteral("%1: %2").arg(where(), reason)});
    reset();
    emit lost();
}

void NetworkLink::reset() {
    m_state = State::Closed;
    m_deadline.stop();
    m_controlWait.stop();
    m_breakEnd.stop();
    m_answerCheck.stop();
    m_controlsAwaited = 0;
    m_modemLines.reset();
    m_in.clear();
    m_socket.abort();
}

void NetworkLink::close() {
    if (m_state == State::Closed)
        return;
    if (m_breakEnd.isActive()) { // the device is not left in a break
        m_socket.write(TelnetComPort::setControl(TelnetComPort::kBreakOff));
        m_socket.flush();
    }
    reset();
}

bool NetworkLink::probe() {
    return isOpen() && m_socket.state() == QAbstractSocket::ConnectedState;
}

void NetworkLink::purge() {
    // Input only, as on a local port: what the session has not read yet is stale.
    while (isOpen()) {
        m_in.clear();
        pull();
        if (m_in.isEmpty())
            break;
    }
    m_in.clear();
}

qint64 NetworkLink::write(const QByteArray& bytes) {
    if (!isOpen())
        return -1;
    send(rfc2217() ? TelnetComPort::escape(bytes) : bytes);
    m_socket.flush();
    return bytes.size();
}

qint64 NetworkLink::bytesToWrite() const {
    if (!isOpen())
        return 0;
    int queued = 0;
    if (::ioctl(int(m_socket.socketDescriptor()), SIOCOUTQ, &queued) != 0)
        queued = 0;
    return m_socket.bytesToWrite() + queued;
}

QByteArray NetworkLink::read(qint64 maxBytes) {
    if (!isOpen())
        return {};
    if (m_in.isEmpty())
        pull();
    const QByteArray out = m_in.left(maxBytes);
    m_in.remove(0, out.size());
    return out;
}
