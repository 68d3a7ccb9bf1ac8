#include "SerialLink.h"

#include "OpenFailure.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <linux/serial.h>

// glibc's <sys/ioctl.h> drags in a termios that clashes with termios2.
extern "C" int ioctl(int fd, unsigned long request, ...);

namespace {
bool isPseudoTerminal(const QString& path) {
    return QFileInfo(path).canonicalFilePath().startsWith(QLatin1String("/dev/pts/"));
}

// The control flags a frame needs; mark and space are a parity bit that "sticks" (CMSPAR),
// to one with PARODD and to zero without.
unsigned frameCflag(Parity parity, FlowControl flow) {
    unsigned c = 0;
    switch (parity) {
    case Parity::Even:
        c = PARENB;
        break;
    case Parity::Odd:
        c = PARENB | PARODD;
        break;
    case Parity::Mark:
        c = PARENB | CMSPAR | PARODD;
        break;
    case Parity::Space:
        c = PARENB | CMSPAR;
        break;
    case Parity::None:
        break;
    }
    if (flow == FlowControl::RtsCts)
        c |= CRTSCTS;
    return c;
}

unsigned frameIflag(FlowControl flow) {
    return flow == FlowControl::XonXoff ? unsigned(IXON | IXOFF) : 0u;
}

// A failed open of our own, in the port object's terms, so that it is put into words alike.
QSerialPort::SerialPortError openError(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QSerialPort::DeviceNotFoundError;
    case EACCES:
    case EPERM:
    case EBUSY:
        return QSerialPort::PermissionError;
    default:
        return QSerialPort::OpenError;
    }
}
} // namespace

SerialLink::SerialLink(QObject* parent) : DeviceLink(parent) {
    connect(&m_port, &QSerialPort::bytesWritten, this, &SerialLink::bytesWritten);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
    connect(&m_lineWatch, &ModemLineWatch::changed, this, [this](quint8 lines) {
        m_modemLines = lines;
        emit modemLinesChanged(lines);
    });
    m_collect.setInterval(TtyReader::kCollectMs);
    connect(&m_collect, &QTimer::timeout, this, &SerialLink::collect);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &SerialLink::collectOnTheWay);
    m_breakEnd.setSingleShot(true);
    connect(&m_breakEnd, &QTimer::timeout, this, [this] {
        if (m_port.isOpen())
            m_port.setBreakEnabled(false);
    });
}

SerialLink::~SerialLink() {
    m_reader.reset();
}

bool SerialLink::open(const LineSettings& settings) {
    if (m_port.isOpen())
        close();
    m_settings = settings;
    setError({});
    const QString& path = settings.devicePath;
    // The reader's descriptor is opened first: the port object's open makes the tty
    // exclusive, and an exclusive tty refuses every later opener but the superuser. Not
    // blocking, so that a modem port without carrier cannot hold the open.
    const int readFd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (readFd < 0) {
        const int error = errno;
        setError(describeOpenFailure(path, openError(error), qt_error_string(error)));
        return false;
    }
    m_port.setPortName(path);
    if (!m_port.open(QIODevice::WriteOnly)) {
        ::close(readFd);
        setError(describeOpenFailure(path, m_port.error(), m_port.errorString()));
        return false;
    }
    if (!applySettings()) {
        const QSerialPort::SerialPortError error = m_port.error();
        const QString text = m_port.errorString();
        ::close(readFd);
        m_port.close();
        setError(m_frameRefusal.isEmpty()
                     ? describeOpenFailure(path, error, text)
                     : LinkError{LinkError::Kind::Other,
                                 QStringLiteral("%1: %2").arg(path, m_frameRefusal)});
        return false;
    }
    if (!startReading(readFd)) {
        const int error = errno;
        m_port.close();
        setError({LinkError::Kind::Other,
                  QStringLiteral("Cannot read %1: %2").arg(path, qt_error_string(error))});
        return false;
    }
    // Qt's lock file only keeps out programs that look for it; an exclusive tty refuses
    // every other opener (but the superuser), as terminal programs do.
    ::ioctl(m_port.handle(), TIOCEXCL);
    // Both lines off, so that opening never resets a board. Pseudo-terminals refuse the
    // modem lines; the port works all the same.
    const bool dtr = m_port.setDataTerminalReady(false);
    const bool rts = m_port.setRequestToSend(false);
    m_port.clearError();
    m_refusal.clear();
    if (!dtr || !rts)
        m_refusal = isPseudoTerminal(path)
                        ? QStringLiteral("a pseudo-terminal has no modem lines")
                        : QStringLiteral("the port's driver refuses DTR and RTS");
    startLineWatch();
    return true;
}

// Takes the reading descriptor, opened before the port object's. The path may have been
// pointed at another device in between (a replug behind a link): both must be one tty.
bool SerialLink::startReading(int fd) {
    struct stat readSide {};
    struct stat writeSide {};
    if (::fstat(fd, &readSide) != 0 || ::fstat(m_port.handle(), &writeSide) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    if (!S_ISCHR(readSide.st_mode) || readSide.st_rdev != writeSide.st_rdev) {
        ::close(fd);
        errno = ENODEV;
        return false;
    }
    // The reader blocks until a byte is there (the port object had asked for reads that
    // never wait); the port object never reads, so the setting is the reader's alone.
    struct termios2 t {};
    const int flags = ::fcntl(fd, F_GETFL);
    bool set = flags >= 0 && ::ioctl(fd, TCGETS2, &t) == 0;
    if (set) {
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        set = ::ioctl(fd, TCSETS2, &t) == 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    if (!set) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_reader = std::make_unique<TtyReader>(fd, kReadBufferSize, [this] {
        QMetaObject::invokeMethod(this, &SerialLink::onReadNotice, Qt::QueuedConnection);
    });
    return true;
}

void SerialLink::onReadNotice() {
    if (!m_reader)
        return; // a notice from before the close
    m_reader->takeNotice();
    if (m_reader->bytesWaiting() > 0)
        emit readyRead();
    if (!m_reader)
        return;
    if (!m_reader->endReason().isEmpty()) {
        reportEnd();
        return;
    }
    if (m_prompt) {
        reportEachRead();
        return;
    }
    // More may follow: they are collected on the window's clock, not each on its own.
    if (!m_collect.isActive()) {
        m_reader->setCollecting(true);
        m_collect.start();
    }
}

void SerialLink::setPromptDelivery(bool on) {
    m_prompt = on;
    if (!on || !m_reader || !m_collect.isActive() || !m_reader->endReason().isEmpty())
        return;
    m_collect.stop();
    reportEachRead();
}

// The reader notifies of every read from now on. A read that came while it was told not
// to is reported by a notice of our own, after this call rather than in the middle of it.
void SerialLink::reportEachRead() {
    if (m_reader->setCollecting(false))
        QMetaObject::invokeMethod(this, &SerialLink::onReadNotice, Qt::QueuedConnection);
}

// The device's last bytes are taken first: the end is reported once they are. Until
// then (the session may be in the middle of a pass) the collecting timer looks again.
void SerialLink::reportEnd() {
    if (m_reader->bytesWaiting() == 0)
        closeLost(m_reader->endReason());
    else if (!m_collect.isActive())
        m_collect.start();
}

// Whatever else wakes the thread (a frame, a key, another timer) takes the reads that
// wait on its way once the collecting timer is half-way, and the timer need not wake it
// again soon. Not sooner: a thread that keeps finding a read waiting would never sleep.
void SerialLink::collectOnTheWay() {
    if (m_collect.isActive() && m_collect.remainingTime() <= TtyReader::kCollectMs / 2 &&
        m_reader && m_reader->bytesWaiting() > 0) {
        m_collect.start();
        emit readyRead();
    }
}

void SerialLink::collect() {
    if (!m_reader) {
        m_collect.stop();
        return;
    }
    const bool ended = !m_reader->endReason().isEmpty();
    if (m_reader->bytesWaiting() > 0 || (!ended && m_reader->setCollecting(false)))
        emit readyRead();
    else if (!ended)
        m_collect.stop(); // quiet: the next read notifies at once
    if (ended && m_reader)
        reportEnd();
}

void SerialLink::startLineWatch() {
    m_modemLines = ModemLineWatch::readTty(m_port.handle());
    if (m_modemLines)
        m_lineWatch.start(ModemLineWatch::forTty(m_port.handle()), *m_modemLines);
}

// The watch waits on the descriptor: it ends before the descriptor does.
void SerialLink::stopLines() {
    m_lineWatch.stop();
    m_modemLines.reset();
    m_breakEnd.stop();
}

bool SerialLink::driveLine(bool accepted) {
    m_port.clearError();
    if (accepted)
        return true;
    if (m_refusal.isEmpty()) {
        m_refusal = QStringLiteral("the port's driver refuses DTR and RTS");
        emit lineControlUnsupported();
    }
    return false;
}

bool SerialLink::setDataTerminalReady(bool on) {
    return m_port.isOpen() && driveLine(m_port.setDataTerminalReady(on));
}

bool SerialLink::setRequestToSend(bool on) {
    return m_port.isOpen() && driveLine(m_port.setRequestToSend(on));
}

bool SerialLink::sendBreak(int ms) {
    if (!m_port.isOpen() || !m_port.setBreakEnabled(true)) {
        m_port.clearError();
        return false;
    }
    m_breakEnd.start(ms);
    return true;
}

bool SerialLink::applySettings() {
    m_frameRefusal.clear();
    const auto dataBits = static_cast<QSerialPort::DataBits>(m_settings.dataBits);
    // The termios interface knows one or two stop bits; "1,5" sets the two-stop
    // flag, which UARTs send as one and a half stop bits at five data bits.
    const auto stopBits =
        m_settings.stopBitsIndex == 0 ? QSerialPort::OneStop : QSerialPort::TwoStop;
    // Parity and flow control are the frame's, set and read back below: the port object's
    // own check fails every parity on a pseudo-terminal.
    if (!m_port.setBaudRate(m_settings.baudRate)) {
        m_frameRefusal = QStringLiteral("the port's driver refuses %1 baud: %2")
                             .arg(m_settings.baudRate)
                             .arg(m_port.errorString());
        return false;
    }
    if (!m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(stopBits) ||
        !m_port.setFlowControl(QSerialPort::NoFlowControl) || !baudRateAppliedExactly())
        return false;
    // A pseudo-terminal always has eight data bits and refuses any other size,
    // though it carries the bytes all the same.
    if (!m_port.setDataBits(dataBits) && !isPseudoTerminal(m_settings.devicePath))
        return false;
    return applyFrame();
}

// A byte that came with a parity or framing error is handed over as it came, not dropped
// and not replaced by a zero: the user must see that something arrived. The driver counts
// the error all the same (lineErrors). Then the frame is read back, as a driver may drop
// what it cannot do (mark and space parity, hardware flow control) without a word.
bool SerialLink::applyFrame() {
    const int fd = m_port.handle();
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return true; // nothing to set or compare with: the port object's word stands
    t.c_iflag &= ~unsigned(INPCK | IGNPAR | PARMRK | ISTRIP);
    const unsigned wantC = frameCflag(m_settings.parity, m_settings.flow);
    const unsigned wantI = frameIflag(m_settings.flow);
    constexpr unsigned kFrameC = PARENB | PARODD | CMSPAR | CRTSCTS;
    constexpr unsigned kFrameI = IXON | IXOFF;
    t.c_cflag = (t.c_cflag & ~kFrameC) | wantC;
    t.c_iflag = (t.c_iflag & ~kFrameI) | wantI;
    m_frameWritten = {t.c_cflag & kFrameC, t.c_iflag & (kFrameI | INPCK | IGNPAR | PARMRK)};
    struct termios2 back {};
    if (::ioctl(fd, TCSETS2, &t) != 0 || ::ioctl(fd, TCGETS2, &back) != 0) {
        m_frameRefusal = QStringLiteral("the port's driver refuses the frame %1: %2")
                             .arg(frameFormatText(m_settings), qt_error_string(errno));
        return false;
    }
    // A pseudo-terminal has no wire and no parity bit: its driver clears PARENB whatever
    // it is given and carries the bytes all the same.
    const unsigned ignored = isPseudoTerminal(m_settings.devicePath) ? unsigned(PARENB) : 0u;
    if (((back.c_cflag ^ wantC) & kFrameC & ~ignored) == 0 &&
        ((back.c_iflag ^ wantI) & kFrameI) == 0)
        return true;
    const bool parityTaken = ((back.c_cflag ^ wantC) & (PARENB | PARODD | CMSPAR) & ~ignored) == 0;
    m_frameRefusal = parityTaken ? QStringLiteral("the port's driver refuses %1 flow control")
                                       .arg(FrameFormat::flowName(m_settings.flow))
                                 : QStringLiteral("the port's driver refuses %1 parity")
                                       .arg(FrameFormat::parityName(m_settings.parity).toLower());
    return false;
}

std::optional<LineErrorCounts> SerialLink::lineErrors() const {
    if (!m_port.isOpen())
        return std::nullopt;
    struct serial_icounter_struct counts {};
    if (::ioctl(m_port.handle(), TIOCGICOUNT, &counts) != 0)
        return std::nullopt;
    return LineErrorCounts{quint32(counts.frame), quint32(counts.parity),
                           quint32(counts.overrun + counts.buf_overrun), quint32(counts.brk)};
}

QString SerialLink::lineErrorRefusal() const {
    if (!m_port.isOpen())
        return {};
    if (lineErrors())
        return {};
    return isPseudoTerminal(m_settings.devicePath)
               ? QStringLiteral("a pseudo-terminal has no line to count errors on")
               : QStringLiteral("the port's driver does not count line errors");
}

// A driver may round a rate it cannot make; a rounded rate would talk to the
// device at the wrong speed without anyone noticing, so it counts as refused.
bool SerialLink::baudRateAppliedExactly() {
    struct termios2 t {};
    if (::ioctl(m_port.handle(), TCGETS2, &t) != 0)
        return true; // nothing to compare with: trust the driver's acceptance
    if (t.c_ospeed == static_cast<unsigned>(m_settings.baudRate))
        return true;
    m_frameRefusal = QStringLiteral("the port's driver does not take %1 baud (it would set %2)")
                         .arg(m_settings.baudRate)
                         .arg(t.c_ospeed);
    return false;
}

void SerialLink::close() {
    if (!m_port.isOpen())
        return;
    m_collect.stop();
    m_reader.reset();
    if (m_breakEnd.isActive())
        m_port.setBreakEnabled(false);
    stopLines();
    m_port.clear(QSerialPort::AllDirections);
    ::ioctl(m_port.handle(), TIOCNXCL);
    m_port.close();
}

bool SerialLink::probe() {
    if (!m_port.isOpen())
        return false;
    return m_port.setBaudRate(m_settings.baudRate);
}

void SerialLink::purge() {
    if (!m_port.isOpen())
        return;
    // Input only. Writes go out in the background, so output still queued is the
    // previous command on its way to the device, not something stale: flushing it
    // would cut that command short (and on a pseudo-terminal even destroy bytes
    // already handed to the other side).
    m_reader->purge();
}

qint64 SerialLink::write(const QByteArray& bytes) {
    if (!m_port.isOpen())
        return -1;
    const qint64 n = m_port.write(bytes);
    m_port.flush();
    return n;
}

qint64 SerialLink::bytesToWrite() const {
    if (!m_port.isOpen())
        return 0;
    int queued = 0;
    if (::ioctl(m_port.handle(), TIOCOUTQ, &queued) != 0)
        queued = 0;
    return m_port.bytesToWrite() + queued;
}

qint64 SerialLink::bytesAvailable() const {
    return m_reader ? m_reader->bytesWaiting() : 0;
}

QByteArray SerialLink::read(qint64 maxBytes) {
    QByteArray bytes;
    while (m_reader && bytes.size() < maxBytes) {
        auto arrival = m_reader->take(maxBytes - bytes.size());
        if (!arrival)
            break;
        bytes += arrival->bytes;
    }
    return bytes;
}

DeviceLink::Arrival SerialLink::readArrival(qint64 maxBytes) {
    auto arrival = m_reader ? m_reader->take(maxBytes) : std::nullopt;
    if (!arrival)
        return {};
    return {std::move(arrival->bytes), TtyReader::monotonicNs() - arrival->atNs};
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
    // A vanished device keeps signalling; close it once and let the link check
    // (or the user) decide what comes next.
    if (error == QSerialPort::ResourceError && m_port.isOpen() && !m_confirmingLoss) {
        const QString text = m_port.errorString();
        // A device that takes its bytes slowly fills the output queue, and the write
        // that finds it full is reported the same way; the bytes wait in the port
        // object. Only a device that is gone refuses its settings.
        m_confirmingLoss = true;
        const bool stillThere = probe();
        m_confirmingLoss = false;
        if (stillThere) {
            m_port.clearError();
            return;
        }
        closeLost(text);
    }
}

void SerialLink::closeLost(const QString& reason) {
    // A write may find the device gone before the reader does: what it had read is
    // still the session's.
    if (m_reader && m_reader->bytesWaiting() > 0) {
        emit readyRead();
        if (!m_port.isOpen())
            return; // closed meanwhile, and reported
    }
    setError({LinkError::Kind::Lost, reason});
    m_collect.stop();
    m_reader.reset();
    stopLines();
    m_port.close();
    emit lost();
}
