#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>

// The client side of a Telnet connection to a serial port server that speaks the COM port
// option: received bytes in, the data among them out, with the answers the negotiation
// needs and what the server reported. Knows no socket; the caller sends what it returns.
class TelnetComPort {
public:
    // Server-to-client answers of the COM port option, by their meaning.
    struct Event {
        enum class Kind {
            ComPortAccepted, // the server takes the COM port option: settings may follow
            ComPortRefused,
            BaudRate,   // value: the rate the server set
            DataSize,   // value: 5 … 8
            Parity,     // value: 1 none, 2 odd, 3 even, 4 mark, 5 space
            StopSize,   // value: 1 one, 2 two, 3 one and a half
            Control,    // value: a line control state (8/9 DTR on/off, 11/12 RTS on/off, …)
            ModemState, // value: CTS, DSR, RI, DCD in bits 4 to 7, their changes in 0 to 3
            LineState,
        };
        Kind kind;
        quint32 value = 0;
        bool operator==(const Event&) const = default;
    };

    struct Result {
        QByteArray data;  // the serial data, unescaped
        QByteArray reply; // negotiation answers to send back at once
        QList<Event> events;
    };

    // Values of SET-CONTROL that drive the lines.
    static constexpr quint8 kNoFlowControl = 1;
    static constexpr quint8 kXonXoffFlowControl = 2;
    static constexpr quint8 kHardwareFlowControl = 3;
    static constexpr quint8 kBreakOn = 5;
    static constexpr quint8 kBreakOff = 6;
    static constexpr quint8 kDtrOn = 8;
    static constexpr quint8 kDtrOff = 9;
    static constexpr quint8 kRtsOn = 11;
    static constexpr quint8 kRtsOff = 12;
    static constexpr quint8 kParityNone = 1;
    static constexpr quint8 kParityOdd = 2;
    static constexpr quint8 kParityEven = 3;
    static constexpr quint8 kParityMark = 4;
    static constexpr quint8 kParitySpace = 5;
    // Bits of NOTIFY-LINESTATE (and of its mask) that are errors of the line.
    static constexpr quint8 kOverrunError = 0x02;
    static constexpr quint8 kParityError = 0x04;
    static constexpr quint8 kFramingError = 0x08;
    static constexpr quint8 kBreakDetected = 0x10;

    // Asks for binary data both ways, no go-ahead both ways and the COM port option.
    QByteArray start();
    Result feed(QByteArrayView bytes);

    // The data with every 0xFF doubled, as Telnet sends it.
    static QByteArray escape(QByteArrayView data);
    // Client-to-server requests of the COM port option.
    static QByteArray setBaudRate(quint32 baud);
    static QByteArray setDataSize(quint8 bits);
    static QByteArray setParity(quint8 parity);
    // 1 one, 2 two, 3 one and a half stop bits.
    static QByteArray setStopSize(quint8 size);
    static QByteArray setControl(quint8 value);
    // Which line states the server is to notify (NOTIFY-LINESTATE); none by default.
    static QByteArray setLineStateMask(quint8 mask);

    // A subnegotiation longer than this is no answer of a serial port server: it is dropped
    // instead of growing without end on a stream that never closes it.
    static constexpr qsizetype kMaxSubnegotiation = 64;

private:
    enum class Parse { Data, Iac, Option, Sb, SbData, SbIac };
    // The two sides of an option; "asked" waits for the other side's answer.
    enum class Side { No, Asked, Yes };
    struct OptionState {
        Side local = Side::No;  // we perform it (WILL)
        Side remote = Side::No; // the server performs it (DO)
    };

    void command(quint8 verb, quint8 option, Result& out);
    void subnegotiation(Result& out);
    static bool weMay(quint8 option);
    static bool serverMay(quint8 option);

    Parse m_parse = Parse::Data;
    quint8 m_verb = 0;
    QByteArray m_sb;
    bool m_sbOverflow = false;
    std::array<OptionState, 256> m_options{};
};
