#pragma once

#include "LineSettings.h"
#include "LinkError.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// The modem lines a link reports, as bits (the order the COM port option sends them in).
namespace ModemLine {
constexpr quint8 Cts = 0x10;
constexpr quint8 Dsr = 0x20;
constexpr quint8 Ri = 0x40;
constexpr quint8 Dcd = 0x80;
} // namespace ModemLine

// Errors the line had since the link opened, as the driver or the port server counts them.
struct LineErrorCounts {
    quint32 framing = 0;
    quint32 parity = 0;
    quint32 overrun = 0;
    quint32 breaks = 0;
    bool operator==(const LineErrorCounts&) const = default;
};

// One conversation with a serial device, whatever carries it: a local port or a port
// server on the network. The session owns one and reads, writes and probes it alike.
class DeviceLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens with the line settings; a link that is open already is closed first. False
    // when the open failed at once (lastError says why). A link that needs time to open
    // returns true while isOpening(), and reports opened() or openFailed() later.
    virtual bool open(const LineSettings& settings) = 0;
    // Purges and closes, or gives up an open under way; nothing when closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool isOpening() const { return false; }

    // False once the device behind the open link is gone.
    virtual bool probe() = 0;
    // Drops received bytes nobody has read yet.
    virtual void purge() = 0;
    virtual qint64 write(const QByteArray& bytes) = 0;
    // Bytes written but not yet on their way out of this machine.
    virtual qint64 bytesToWrite() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    // Received bytes as one read of the device got them, and how long ago that was.
    struct Arrival {
        QByteArray bytes;
        qint64 ageNs = 0;
    };
    // The next read's bytes, at most maxBytes of them; empty when none wait. A link that
    // does not keep its reads apart gives what waits, as arrived just now.
    virtual Arrival readArrival(qint64 maxBytes) { return {read(maxBytes), 0}; }
    // How long readyRead may hold back the bytes of a stream, to report several reads at
    // once; the first bytes after a pause are reported at once.
    virtual int deliveryDelayMs() const { return 0; }
    // On: every read is reported as it comes, none held back. A protocol that answers each
    // read (a file transfer's blocks and their ACKs) would otherwise wait deliveryDelayMs
    // for every answer.
    virtual void setPromptDelivery(bool on) { Q_UNUSED(on); }

    virtual const LineSettings& settings() const = 0;
    // Why the last open failed, or why the link was lost: its kind, and where and why in
    // words. None after an open that worked.
    const LinkError& lastError() const { return m_error; }
    QString errorText() const { return m_error.text; }

    // The line controls; false where the link cannot drive them.
    virtual bool setDataTerminalReady(bool on) = 0;
    virtual bool setRequestToSend(bool on) = 0;
    // Holds the transmit line in the break state for a while, without waiting for it to
    // end; false where the link cannot.
    virtual bool sendBreak(int ms = kBreakMs) = 0;
    // Why DTR and RTS cannot be driven on the open link, in words for the user; empty
    // while they can (or nothing has refused them yet).
    virtual QString lineControlRefusal() const = 0;
    // The modem input lines (ModemLine bits) as last seen; none while the link cannot
    // tell them.
    virtual std::optional<quint8> modemLines() const = 0;
    // The line errors counted so far; none while the link cannot count them.
    virtual std::optional<LineErrorCounts> lineErrors() const { return std::nullopt; }
    // Why the open link cannot count line errors, in words for the user; empty while it can.
    virtual QString lineErrorRefusal() const { return {}; }

    // Long enough for any baud rate down to 110, short enough not to annoy.
    static constexpr int kBreakMs = 250;

signals:
    void readyRead();
    // Bytes left the link's own buffer for the driver or the network: room for more.
    void bytesWritten();
    // The device went away while the link was open; the link has been closed.
    void lost();
    // An open that took its time has finished; isOpen() is true.
    void opened();
    // An open that took its time has failed; lastError() says why.
    void openFailed();
    // The modem lines (ModemLine bits) as the device reports them.
    void modemLinesChanged(quint8 lines);
    // The device did not confirm a change of a line control: it has none to drive
    // (lineControlRefusal() says why).
    void lineControlUnsupported();

protected:
    void setError(LinkError error) { m_error = std::move(error); }

private:
    LinkError m_error;
};

// The link for a port box text: a network address gets a network link, anything else is a
// local device.
std::unique_ptr<DeviceLink> makeDeviceLink(const QString& portText);
// Whether a link made for one text serves another as well.
bool sameLinkKind(const QString& portText, const QString& otherPortText);
