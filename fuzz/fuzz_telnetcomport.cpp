// The Telnet COM port codec on what a server may send: either any bytes, or a stream built
// of escaped data, the server's answers (made with our own request encoders), negotiation,
// broken and foreign subnegotiations and bare commands. Nothing faults; the data, answers
// and events are the same whether the stream comes whole, in pieces cut where the input
// says or a byte at a time; answers are whole negotiation commands and never outgrow what
// came in; the COM port is never accepted or refused twice in a row; in a built stream the
// data and the settings come out as they were encoded. After any stream, a byte and IAC SE
// bring the codec back to data, a subnegotiation that never ends costs it no memory and is
// dropped, escaped data comes back unchanged. The codec never offers or asks for an option
// again unless it was turned down in between, and a command said twice is acknowledged at
// most once, so two peers cannot answer each other without end.
#include "FuzzSupport.h"

#include "core/TelnetComPort.h"

#include <sanitizer/allocator_interface.h>

#include <initializer_list>
#include <optional>

namespace {

using Event = TelnetComPort::Event;
using Kind = Event::Kind;

constexpr quint8 kSe = 240, kSb = 250, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr quint8 kIac = 255;
constexpr quint8 kComPort = 44;

QByteArray bytesOf(std::initializer_list<quint8> values) {
    QByteArray out;
    for (quint8 v : values)
        out += char(v);
    return out;
}

void append(TelnetComPort::Result& all, const TelnetComPort::Result& r) {
    all.data += r.data;
    all.reply += r.reply;
    all.events += r.events;
}

// Every answer the codec gives is made of IAC, a verb and an option: nothing of the data
// and no subnegotiation may reach the server as an answer.
void checkWholeCommands(const QByteArray& reply) {
    FUZZ_CHECK(reply.size() % 3 == 0);
    for (qsizetype i = 0; i < reply.size(); i += 3) {
        FUZZ_CHECK(quint8(reply[i]) == kIac);
        FUZZ_CHECK(quint8(reply[i + 1]) >= kWill);
    }
}

// What the codec has said of each option, in its offers and answers. Saying WILL or DO
// again before taking it back, or before the server turned it down, acknowledges an
// acknowledgement: with a peer that does the same, the two answer each other without end.
class Said {
public:
    // A refusal from the server ends what the codec had said of that side of the option.
    void heard(quint8 verb, quint8 option) {
        if (verb == kDont)
            m_last[Ours][option] = 0;
        else if (verb == kWont)
            m_last[Theirs][option] = 0;
    }

    void add(const QByteArray& commands) {
        checkWholeCommands(commands);
        for (qsizetype i = 0; i < commands.size(); i += 3) {
            const auto verb = quint8(commands[i + 1]);
            const int side = verb == kWill || verb == kWont ? Ours : Theirs;
            quint8& last = m_last[side][quint8(commands[i + 2])];
            FUZZ_CHECK(!(verb == last && (verb == kWill || verb == kDo)));
            last = verb;
        }
    }

private:
    enum { Theirs, Ours }; // the server performs the option (DO), or the codec (WILL)
    quint8 m_last[2][256] = {};
};

// What came out for a stream, with the bounds that hold for any stream.
void checkBounds(const TelnetComPort::Result& r, qsizetype fed) {
    FUZZ_CHECK(r.data.size() <= fed);
    FUZZ_CHECK(r.reply.size() <= fed); // three bytes of answer per command of three
    FUZZ_CHECK(r.events.size() * 3 <= fed);
    checkWholeCommands(r.reply);
    // Accepting the option twice would have the caller send its settings twice.
    std::optional<Kind> last;
    for (const Event& e : r.events) {
        if (e.kind != Kind::ComPortAccepted && e.kind != Kind::ComPortRefused)
            continue;
        FUZZ_CHECK(e.kind != last);
        last = e.kind;
    }
}

// The server's answer to a request: the request with its code plus 100.
QByteArray answer(QByteArray request, quint8 code) {
    request[3] = char(code + 100);
    return request;
}

struct Built {
    QByteArray stream;
    QByteArray data;
    QList<Event> settings; // the events other than accepting or refusing the option
    struct Command {
        qsizetype end; // where its last byte lies in the stream
        quint8 verb;
        quint8 option;
    };
    QList<Command> commands;
};

Built buildStream(FuzzedDataProvider& in) {
    Built b;
    for (int part = 0; part < 64 && in.remaining_bytes() > 0; ++part) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            const QByteArray data = fuzz::bytes(in, 64);
            b.stream += TelnetComPort::escape(data);
            b.data += data;
            break;
        }
        case 1: {
            const int which = in.ConsumeIntegralInRange(0, 6);
            if (which == 0) {
                const auto baud = in.ConsumeIntegral<quint32>();
                b.stream += answer(TelnetComPort::setBaudRate(baud), 1);
                b.settings.append({Kind::BaudRate, baud});
                break;
            }
            const auto value = in.ConsumeIntegral<quint8>();
            // Line and modem state have no request of their own; their answers have the
            // shape of the one-byte ones.
            static constexpr Kind kinds[] = {Kind::DataSize, Kind::Parity,    Kind::StopSize,
                                             Kind::Control,  Kind::LineState, Kind::ModemState};
            QByteArray request;
            switch (which) {
            case 1:
                request = TelnetComPort::setDataSize(value);
                break;
            case 2:
                request = TelnetComPort::setParity(value);
                break;
            case 3:
                request = TelnetComPort::setStopSize(value);
                break;
            default:
                request = TelnetComPort::setControl(value);
                break;
            }
            b.stream += answer(request, quint8(which + 1));
            b.settings.append({kinds[which - 1], value});
            break;
        }
        case 2: {
            const auto verb = in.ConsumeIntegralInRange<quint8>(kWill, kDont);
            const auto option = in.ConsumeIntegral<quint8>();
            b.stream += bytesOf({kIac, verb, option});
            b.commands.append({b.stream.size() - 1, verb, option});
            break;
        }
        case 3: {
            // An answer of the option that is not one: an unknown code, or a known code
            // with a value of the wrong length, up to far past the longest kept.
            const auto code = in.ConsumeIntegral<quint8>();
            QByteArray value = fuzz::bytes(in, 300);
            const qsizetype valid = code == 101 ? 4 : (code >= 102 && code <= 107 ? 1 : -1);
            if (value.size() == valid)
                value += 'x';
            const QByteArray body = bytesOf({kComPort, code}) + value;
            b.stream += bytesOf({kIac, kSb}) + TelnetComPort::escape(body) + bytesOf({kIac, kSe});
            break;
        }
        case 4: {
            auto option = in.ConsumeIntegral<quint8>();
            if (option == kComPort)
                option = 24;
            const QByteArray body = QByteArray(1, char(option)) + fuzz::bytes(in, 80);
            b.stream += bytesOf({kIac, kSb}) + TelnetComPort::escape(body) + bytesOf({kIac, kSe});
            break;
        }
        case 5:
            // No-operation, go-ahead and the other commands without an option, and a
            // stray SE.
            b.stream += bytesOf({kIac, in.ConsumeIntegralInRange<quint8>(kSe, kSb - 1)});
            break;
        }
    }
    return b;
}

// A subnegotiation that never ends, fed in reads: the codec keeps no more of it than its
// limit, whatever it held before.
void feedEndlessSubnegotiation(TelnetComPort& codec, const QByteArray& pattern) {
    QByteArray read = bytesOf({kIac, kSb, kComPort, 107});
    const QByteArray filler = TelnetComPort::escape(pattern.isEmpty() ? QByteArray("x") : pattern);
    while (read.size() < 1024)
        read += filler;
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    for (int i = 0; i < 8; ++i) {
        const auto r = codec.feed(read);
        FUZZ_CHECK(r.data.isEmpty() && r.reply.isEmpty() && r.events.isEmpty());
        read = filler;
        while (read.size() < 1024)
            read += filler;
    }
    // Room for the kept bytes and a buffer's headroom; far below the 8 KiB fed.
    const std::size_t after = __sanitizer_get_current_allocated_bytes();
    FUZZ_CHECK(after <= before + 1024);
}

// A command said twice: the first may be answered, with a verb of the other side for the
// same option, and a withdrawal only with a withdrawal; the second changes nothing and is
// answered only if it asks for something refused again. A withdrawal is never answered
// twice.
void checkRepeatedCommand(TelnetComPort& codec, quint8 verb, quint8 option, Said& said) {
    const QByteArray command = bytesOf({kIac, verb, option});
    const auto first = codec.feed(command);
    said.heard(verb, option);
    said.add(first.reply);
    const auto second = codec.feed(command);
    said.heard(verb, option);
    said.add(second.reply);
    FUZZ_CHECK(first.reply.size() <= 3);
    const bool askedUs = verb == kDo || verb == kDont;
    const bool withdrawn = verb == kWont || verb == kDont;
    if (!first.reply.isEmpty()) {
        const auto answered = quint8(first.reply[1]);
        FUZZ_CHECK(quint8(first.reply[2]) == option);
        if (askedUs)
            FUZZ_CHECK(answered == kWill || answered == kWont);
        else
            FUZZ_CHECK(answered == kDo || answered == kDont);
        if (withdrawn)
            FUZZ_CHECK(answered == (askedUs ? kWont : kDont));
    }
    FUZZ_CHECK(second.events.isEmpty());
    if (!second.reply.isEmpty()) {
        FUZZ_CHECK(!withdrawn && second.reply == first.reply);
        FUZZ_CHECK(quint8(second.reply[1]) == kWont || quint8(second.reply[1]) == kDont);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    FuzzedDataProvider in(input, size);
    TelnetComPort fresh;
    Said said;
    if (in.ConsumeBool())
        said.add(fresh.start());
    const bool built = in.ConsumeBool();
    std::vector<qsizetype> pieces(in.ConsumeIntegralInRange(0, 16));
    for (qsizetype& piece : pieces)
        piece = in.ConsumeIntegralInRange(0, 64);
    const auto repeatVerb = in.ConsumeIntegralInRange<quint8>(kWill, kDont);
    const auto repeatOption = in.ConsumeIntegral<quint8>();

    Built b;
    if (built) {
        b = buildStream(in);
    } else {
        const std::vector<char> raw = in.ConsumeRemainingBytes<char>();
        b.stream = QByteArray(raw.data(), qsizetype(raw.size()));
    }
    const QByteArray& stream = b.stream;

    TelnetComPort whole = fresh;
    const TelnetComPort::Result all = whole.feed(stream);
    checkBounds(all, stream.size());

    // A read may end anywhere, inside an IAC pair, a command or a subnegotiation; an empty
    // read is a read too.
    if (std::all_of(pieces.begin(), pieces.end(), [](qsizetype n) { return n == 0; }))
        pieces.push_back(stream.size());
    TelnetComPort cut = fresh;
    TelnetComPort::Result inPieces;
    for (qsizetype at = 0, i = 0; at < stream.size(); ++i) {
        const qsizetype n = std::min(pieces[i % pieces.size()], stream.size() - at);
        append(inPieces, cut.feed(QByteArrayView(stream).sliced(at, n)));
        at += n;
    }
    FUZZ_CHECK(inPieces.data == all.data);
    FUZZ_CHECK(inPieces.reply == all.reply);
    FUZZ_CHECK(inPieces.events == all.events);

    // Fed a byte at a time, each answer follows the command it answers, and in a built
    // stream that command is known.
    TelnetComPort single = fresh;
    TelnetComPort::Result byByte;
    for (qsizetype i = 0, next = 0; i < stream.size(); ++i) {
        const auto r = single.feed(QByteArrayView(stream).sliced(i, 1));
        if (built) {
            for (; next < b.commands.size() && b.commands[next].end == i; ++next)
                said.heard(b.commands[next].verb, b.commands[next].option);
            said.add(r.reply);
        }
        append(byByte, r);
    }
    // Which commands any bytes held is not known here, refusals among them: from here on
    // only what the codec says next counts.
    if (!built)
        said = Said();
    FUZZ_CHECK(byByte.data == all.data);
    FUZZ_CHECK(byByte.reply == all.reply);
    FUZZ_CHECK(byByte.events == all.events);

    if (built) {
        FUZZ_CHECK(all.data == b.data);
        QList<Event> settings;
        for (const Event& e : all.events)
            if (e.kind != Kind::ComPortAccepted && e.kind != Kind::ComPortRefused)
                settings.append(e);
        FUZZ_CHECK(settings == b.settings);
    }

    // Whatever state the stream left: an option byte ends a command, IAC SE a
    // subnegotiation, and the codec is back at data.
    said.add(whole.feed(bytesOf({0, kIac, kSe})).reply);
    const QByteArray sample = stream.left(64);
    feedEndlessSubnegotiation(whole, sample);
    const auto end = whole.feed(bytesOf({kIac, kSe}));
    FUZZ_CHECK(end.data.isEmpty() && end.reply.isEmpty() && end.events.isEmpty());
    const auto data = whole.feed(TelnetComPort::escape(sample));
    FUZZ_CHECK(data.data == sample && data.reply.isEmpty() && data.events.isEmpty());

    checkRepeatedCommand(whole, repeatVerb, repeatOption, said);
    return 0;
}
