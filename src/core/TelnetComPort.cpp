/*
 * Implements the side of telnet that asks for the COM port option. start() asks for binary,
 * suppress-go-ahead and the COM port option. feed() runs incoming bytes through a state machine
 * that splits IAC sequences out of the data into replies and events, and the set*() helpers build
 * outgoing COM port requests. Parser state (m_parse, m_verb, m_sb) persists between feed() calls,
 * so a command split across reads is completed by the next call. Negotiation state lives in
 * m_options, indexed by option code, which command() updates as DO, DONT, WILL and WONT arrive.
 */
#include "core/TelnetComPort.h"

namespace {

constexpr quint8 kSe = 240;
constexpr quint8 kSb = 250;
constexpr quint8 kWill = 251;
constexpr quint8 kWont = 252;
constexpr quint8 kDo = 253;
constexpr quint8 kDont = 254;
constexpr quint8 kIac = 255;

constexpr quint8 kBinary = 0;
constexpr quint8 kSuppressGoAhead = 3;
constexpr quint8 kComPort = 44;

// Server answers carry the request's code plus 100.
constexpr quint8 kServerOffset = 100;
enum ComPortCommand : quint8 {
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
    SetControl = 5,
    NotifyLineState = 6,
    NotifyModemState = 7,
    SetLineStateMask = 10,
};

QByteArray verb(quint8 v, quint8 option) {
    const char out[] = {char(kIac), char(v), char(option)};
    return QByteArray(out, sizeof out);
}

QByteArray comPortRequest(quint8 command, QByteArrayView value) {
    const char head[] = {char(kIac), char(kSb), char(kComPort), char(command)};
    QByteArray out(head, sizeof head);
    // The value is escaped so that a 255 in it, such as a baud rate byte, is not read as the
    // subnegotiation's end.
    out += TelnetComPort::escape(value);
    out += char(kIac);
    out += char(kSe);
    return out;
}

QByteArray oneByte(quint8 command, quint8 value) {
    const char v = char(value);
    return comPortRequest(command, QByteArrayView(&v, 1));
}

} // namespace

QByteArray TelnetComPort::start() {
    QByteArray out;
    // Both directions are marked Asked before the replies come, so command() takes the server's DO
    // or WILL as an answer and sends nothing back.
    for (quint8 option : {kBinary, kSuppressGoAhead}) {
        m_options[option].local = Side::Asked;
        m_options[option].remote = Side::Asked;
        out += verb(kWill, option) + verb(kDo, option);
    }
    // The COM port option is only offered from this side (WILL); serverMay() refuses it from the
    // server.
    m_options[kComPort].local = Side::Asked;
    out += verb(kWill, kComPort);
    return out;
}

bool TelnetComPort::weMay(quint8 option) {
    return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}

bool TelnetComPort::serverMay(quint8 option) {
    return option == kBinary || option == kSuppressGoAhead;
}

TelnetComPort::Result TelnetComPort::feed(QByteArrayView bytes) {
    Result out;
    out.data.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = quint8(c);
        switch (m_parse) {
        case Parse::Data:
            if (b == kIac)
                m_parse = Parse::Iac;
            else
                out.data += c;
            break;
        case Parse::Iac:
            if (b == kIac) {
                out.data += c;
                m_parse = Parse::Data;
            } else if (b >= kWill) {
                m_verb = b;
                m_parse = Parse::Option;
            } else if (b == kSb) {
                m_sb.clear();
                m_sbOverflow = false;
                m_parse = Parse::Sb;
            } else {
                m_parse = Parse::Data; // go-ahead, no-operation and the like carry nothing
            }
            break;
        case Parse::Option:
            command(m_verb, b, out);
            m_parse = Parse::Data;
            break;
        case Parse::Sb:
        case Parse::SbData:
            if (b == kIac) {
                m_parse = Parse::SbIac;
            } else {
                // Bytes past kMaxSubnegotiation are dropped, and the flag makes the whole
                // subnegotiation ignored at SE rather than acted on when truncated.
                if (m_sb.size() < kMaxSubnegotiation)
                    m_sb += c;
                else
                    m_sbOverflow = true;
                m_parse = Parse::SbData;
            }
            break;
        case Parse::SbIac:
            // A doubled IAC inside a subnegotiation is one data byte of 255.
            if (b == kIac) {
                if (m_sb.size() < kMaxSubnegotiation)
                    m_sb += c;
                else
                    m_sbOverflow = true;
                m_parse = Parse::SbData;
            } else if (b == kSe) {
                if (!m_sbOverflow)
                    subnegotiation(out);
                m_parse = Parse::Data;
            } else if (b >= kWill) {
                // A command inside an unfinished subnegotiation ends it: the server lost
                // its way, and the command is worth more than the broken answer.
                m_verb = b;
                m_parse = Parse::Option;
            } else {
                m_parse = Parse::Data;
            }
            break;
        }
    }
    return out;
}

// Answers per the rule that a side never acknowledges what it already agreed to, so two
// peers cannot loop; options nobody here knows are refused.
void TelnetComPort::command(quint8 v, quint8 option, Result& out) {
    OptionState& st = m_options[option];
    switch (v) {
    case kDo:
        if (!weMay(option)) {
            out.reply += verb(kWont, option);
        } else if (st.local != Side::Yes) {
            if (st.local == Side::No)
                out.reply += verb(kWill, option);
            st.local = Side::Yes;
            if (option == kComPort)
                out.events.append({Event::Kind::ComPortAccepted});
        }
        break;
    case kDont:
        // A DONT for an option we had only asked about refuses our offer without a reply; only an
        // option that was on gets WONT back.
        if (st.local != Side::No) {
            if (st.local == Side::Yes)
                out.reply += verb(kWont, option);
            st.local = Side::No;
            if (option == kComPort)
                out.events.append({Event::Kind::ComPortRefused});
        }
        break;
    case kWill:
        // The server may turn on only binary and suppress-go-ahead; any other WILL gets DONT,
        // whatever the state.
        if (!serverMay(option)) {
            out.reply += verb(kDont, option);
        } else if (st.remote != Side::Yes) {
            if (st.remote == Side::No)
                out.reply += verb(kDo, option);
            st.remote = Side::Yes;
        }
        break;
    case kWont:
        if (st.remote != Side::No) {
            if (st.remote == Side::Yes)
                out.reply += verb(kDont, option);
            st.remote = Side::No;
        }
        break;
    default:
        break;
    }
}

void TelnetComPort::subnegotiation(Result& out) {
    // m_sb holds the option code, the command code and then the value, with the escaping already
    // undone by feed(). Anything not for the COM port option is ignored.
    if (m_sb.size() < 2 || quint8(m_sb[0]) != kComPort)
        return;
    const quint8 code = quint8(m_sb[1]);
    const QByteArrayView value = QByteArrayView(m_sb).sliced(2);
    if (code == kServerOffset + SetBaudRate) {
        // The baud rate is four bytes, most significant first: 00 00 25 80 gives 9600.
        if (value.size() != 4)
            return;
        quint32 baud = 0;
        for (const char c : value)
            baud = (baud << 8) | quint8(c);
        out.events.append({Event::Kind::BaudRate, baud});
        return;
    }
    // Every other known answer carries one byte; a wrong length or an unknown code produces no
    // event.
    if (value.size() != 1)
        return;
    using Kind = Event::Kind;
    Kind kind;
    switch (code) {
    case kServerOffset + SetDataSize:
        kind = Kind::DataSize;
        break;
    case kServerOffset + SetParity:
        kind = Kind::Parity;
        break;
    case kServerOffset + SetStopSize:
        kind = Kind::StopSize;
        break;
    case kServerOffset + SetControl:
        kind = Kind::Control;
        break;
    case kServerOffset + NotifyLineState:
        kind = Kind::LineState;
        break;
    case kServerOffset + NotifyModemState:
        kind = Kind::ModemState;
        break;
    default:
        return;
    }
    out.events.append({kind, quint8(value[0])});
}

QByteArray TelnetComPort::escape(QByteArrayView data) {
    QByteArray out;
    // Reserves exactly the output size: one extra byte per 255 in the input.
    out.reserve(data.size() + data.count(char(kIac)));
    for (const char c : data) {
        out += c;
        if (quint8(c) == kIac)
            out += c;
    }
    return out;
}

QByteArray TelnetComPort::setBaudRate(quint32 baud) {
    // Most significant byte first, matching what subnegotiation() decodes on the way back.
    const char value[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
    return comPortRequest(SetBaudRate, QByteArrayView(value, 4));
}

QByteArray TelnetComPort::setDataSize(quint8 bits) {
    return oneByte(SetDataSize, bits);
}

QByteArray TelnetComPort::setParity(quint8 parity) {
    return oneByte(SetParity, parity);
}

QByteArray TelnetComPort::setStopSize(quint8 size) {
    return oneByte(SetStopSize, size);
}

QByteArray TelnetComPort::setControl(quint8 value) {
    return oneByte(SetControl, value);
}

QByteArray TelnetComPort::setLineStateMask(quint8 mask) {
    return oneByte(SetLineStateMask, mask);
}
