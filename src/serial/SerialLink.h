#pragma once

#include "DeviceLink.h"
#include "ModemLineWatch.h"
#include "TtyReader.h"

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <memory>

// A local serial port: open with checked line settings, purge, write, read what is
// waiting, probe the link, close. Knows nothing of windows.
class SerialLink : public DeviceLink {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // Opens and configures the port; a port that is already open is closed first.
    // A port whose settings are refused is closed again, so it is not left busy.
    bool open(const LineSettings& settings) override;
    // Purges both directions and closes; does nothing when the port is closed.
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }

    // Re-applies the line settings: fails once the device behind the port is gone.
    bool probe() override;
    void purge() override;
    // Writes the bytes and hands them to the driver at once.
    qint64 write(const QByteArray& bytes) override;
    // Bytes written but not yet on the line: still in the port object or in the
    // driver's output queue.
    qint64 bytesToWrite() const override;
    qint64 bytesAvailable() const override;
    QByteArray read(qint64 maxBytes) override;
    Arrival readArrival(qint64 maxBytes) override;
    int deliveryDelayMs() const override { return m_prompt ? 0 : TtyReader::kCollectMs; }
    void setPromptDelivery(bool on) override;

    const LineSettings& settings() const override { return m_settings; }

    // What is read ahead of the session; the rest stays in the driver's queue.
    static constexpr qint64 kReadBufferSize = 65536;

    // Pseudo-terminals have no modem lines to drive and refuse.
    bool setDataTerminalReady(bool on) override;
    bool setRequestToSend(bool on) override;
    bool sendBreak(int ms = kBreakMs) override;
    QString lineControlRefusal() const override { return m_refusal; }
    std::optional<quint8> modemLines() const override { return m_modemLines; }
    std::optional<LineErrorCounts> lineErrors() const override;
    QString lineErrorRefusal() const override;

    // The termios flags of the frame (parity, flow control, input checks) as this link
    // wrote them at the last open; a pseudo-terminal's driver drops some of them again.
    struct FrameFlags {
        unsigned cflag = 0;
        unsigned iflag = 0;
    };
    FrameFlags frameFlagsWritten() const { return m_frameWritten; }

private:
    bool applySettings();
    bool applyFrame();
    bool baudRateAppliedExactly();
    void onError(QSerialPort::SerialPortError error);
    void closeLost(const QString& reason);
    bool driveLine(bool accepted);
    void startLineWatch();
    void stopLines();

    QSerialPort m_port;
    LineSettings m_settings;
    bool m_confirmingLoss = false; // the probe's own errors are not judged again
    // The port object only writes; the bytes come in through a descriptor of their own
    // on the reader's thread, which also sees the device hang up.
    bool startReading(int fd);
    void onReadNotice();
    void collect();
    void reportEachRead();
    void collectOnTheWay();
    void reportEnd();
    std::unique_ptr<TtyReader> m_reader;
    QTimer m_collect;
    bool m_prompt = false; // every read reported at once: see setPromptDelivery
    QString m_refusal;
    QString m_frameRefusal; // why the driver did not take the line settings, for the error
    FrameFlags m_frameWritten;
    std::optional<quint8> m_modemLines;
    ModemLineWatch m_lineWatch;
    QTimer m_breakEnd;
};
