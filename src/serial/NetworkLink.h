#pragma once

#include "core/NetworkAddress.h"
#include "core/TelnetComPort.h"
#include "DeviceLink.h"

#include <QTcpSocket>
#include <QTimer>

// A serial port on a port server, reached over TCP: "tcp://" carries the bytes as they are,
// "rfc2217://" speaks Telnet with the COM port option, which sets the line on the server's
// device and reports its modem lines. Opening runs in the background: the window stays
// responsive while the host is looked up, the connection is made and the line is set.
class NetworkLink : public DeviceLink {
    Q_OBJECT
public:
    explicit NetworkLink(QObject* parent = nullptr);
    ~NetworkLink() override;

    // Long enough for a slow network, short enough for a user waiting at the port bar.
    static constexpr int kConnectTimeoutMs = 5000;
    // A server that answers nothing to the negotiation in this time does not speak it.
    static constexpr int kNegotiationTimeoutMs = 3000;
    // A server without a line to drive never answers a line control request.
    static constexpr int kControlAnswerMs = 1000;
    // A server that loses its power or its network says nothing: no close, no reset. A port
    // server answers within milliseconds, so a few seconds without a word mean it is gone.
    // After kKeepAliveIdleS of quiet the system asks it, kKeepAliveIntervalS apart, and
    // drops the connection after kKeepAliveProbes questions unanswered; bytes sent and not
    // acknowledged for as long mean the same. These cost one small packet each way per
    // kKeepAliveIdleS of quiet.
    static constexpr int kKeepAliveIdleS = 2;
    static constexpr int kKeepAliveIntervalS = 1;
    static constexpr int kKeepAliveProbes = 3;
    static constexpr int kNoReplyMs =
        (kKeepAliveIdleS + kKeepAliveIntervalS * kKeepAliveProbes) * 1000;
    // How often a link with bytes on their way looks whether the server still answers.
    static constexpr int kAnswerCheckMs = 1000;

    bool open(const LineSettings& settings) override;
    void close() override;
    bool isOpen() const override { return m_state == State::Open; }
    bool isOpening() const override {
        return m_state == State::Connecting || m_state == State::Negotiating;
    }
    bool probe() override;
    void purge() override;
    qint64 write(const QByteArray& bytes) override;
    qint64 bytesToWrite() const override;
    qint64 bytesAvailable() const override { return isOpen() ? m_in.size() : 0; }
    QByteArray read(qint64 maxBytes) override;
    const LineSettings& settings() const override { return m_settings; }
    bool setDataTerminalReady(bool on) override;
    bool setRequestToSend(bool on) override;
    bool sendBreak(int ms = kBreakMs) override;
    QString lineControlRefusal() const override;
    // As the server last reported them; none before its first report, and over raw TCP.
    std::optional<quint8> modemLines() const override { return m_modemLines; }
    // Counted from the server's line-state notices since the open; none over raw TCP.
    std::optional<LineErrorCounts> lineErrors() const override;
    QString lineErrorRefusal() const override;
    // False once the server left a line control request unanswered.
    bool lineControlsSupported() const { return m_controlsSupported; }

    // Received bytes held for the session; the rest waits in the socket and the network.
    static constexpr qint64 kReadBufferSize = 65536;

private:
    enum class State { Closed, Connecting, Negotiating, Open };
    // The line settings the server must confirm before the link counts as open.
    enum Awaited : unsigned { Baud = 1, DataSize = 2, Parity = 4, StopSize = 8, Flow = 16 };

    bool rfc2217() const { return m_address.kind == NetworkAddress::Kind::Rfc2217; }
    void onConnected();
    void onSocketError();
    void onTimeout();
    void send(const QByteArray& bytes);
    void watchForSilence();
    bool serverSilent() const;
    void checkAnswers();
    void pull();
    void handle(const TelnetComPort::Event& event);
    void sendLineSettings();
    void requestControl(quint8 value);
    void finishOpen();
    void failOpen(LinkError::Kind kind, const QString& reason);
    void countLineErrors(quint8 state);
    QString unconfirmedSettings() const;
    void closeLost(LinkError::Kind kind, const QString& reason);
    void reset();
    QString where() const;

    QTcpSocket m_socket;
    QTimer m_deadline;
    QTimer m_controlWait;
    QTimer m_breakEnd;
    QTimer m_answerCheck;
    TelnetComPort m_codec;
    NetworkAddress m_address;
    LineSettings m_settings;
    QByteArray m_in;
    State m_state = State::Closed;
    unsigned m_awaited = 0;
    int m_controlsAwaited = 0;
    int m_silentChecks = 0;
    bool m_controlsSupported = true;
    std::optional<quint8> m_modemLines;
    LineErrorCounts m_lineErrors;
};
