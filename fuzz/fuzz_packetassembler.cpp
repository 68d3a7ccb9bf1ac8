// The packet assembler under any sequence of reads, time-outs, time-out changes and clock
// readings, including a clock that steps back: every byte fed comes out in exactly one
// packet, in order; no packet is empty or larger than the buffer; no more than CloseAbove
// bytes wait; the deadline never lies further than one time-out past the latest reading,
// and a time-out at the deadline closes the packet.
#include "FuzzSupport.h"

#include "core/PacketAssembler.h"

#include <limits>

namespace {

// The bytes of a read: from the input for short ones, a counter for long ones, which
// only the size limits see.
QByteArray readBytes(FuzzedDataProvider& in, qsizetype& counter) {
    if (in.ConsumeBool())
        return fuzz::bytes(in, 64);
    const qsizetype n = in.ConsumeIntegralInRange<qsizetype>(1, 2 * PacketAssembler::BufferSize);
    QByteArray read(n, Qt::Uninitialized);
    for (char& b : read)
        b = char(++counter % 251);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    PacketAssembler rx;
    rx.setTimeRx(in.ConsumeIntegralInRange<qint32>(-1, 100000));
    qint64 now = in.ConsumeIntegral<qint32>();
    qsizetype counter = 0;
    QByteArray fed;
    QByteArray out;

    const auto take = [&](const PacketAssembler::Packet& p) {
        FUZZ_CHECK(!p.bytes.isEmpty());
        FUZZ_CHECK(p.bytes.size() <= PacketAssembler::BufferSize);
        out += p.bytes;
    };
    // After the assembler has seen the clock at now; a reading it has not seen yet may lie
    // before its last bytes.
    const auto deadlineHeld = [&] {
        if (const auto due = rx.deadline(); due && rx.timeRx() >= 0)
            FUZZ_CHECK(*due <= now + rx.timeRx() + 1);
    };

    for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
        // Mostly forward, sometimes back: a monotonic clock of another run, a test's fake.
        now += in.ConsumeIntegralInRange<qint64>(-2000, 200000);
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const QByteArray read = readBytes(in, counter);
            fed += read;
            const qsizetype waiting = rx.rxLen();
            const QList<PacketAssembler::Packet> closed = rx.onBytes(read, now);
            if (read.isEmpty()) {
                // Nothing arrived: nothing changes, the clock is looked at next time.
                FUZZ_CHECK(closed.isEmpty() && rx.rxLen() == waiting);
                break;
            }
            for (qsizetype i = 0; i < closed.size(); ++i) {
                take(closed[i]);
                // Only the last packet of a read can be followed by silence, and only
                // when nothing of the read is left waiting.
                if (i + 1 < closed.size() || rx.rxLen() > 0)
                    FUZZ_CHECK(closed[i].dataFollows);
            }
            FUZZ_CHECK(rx.rxLen() <= PacketAssembler::CloseAbove);
            if (rx.timeRx() < 0)
                FUZZ_CHECK(rx.rxLen() == 0);
            deadlineHeld();
            break;
        }
        case 1:
            if (const auto p = rx.onTimeout(now)) {
                FUZZ_CHECK(!p->dataFollows);
                take(*p);
            }
            deadlineHeld();
            break;
        case 2:
            // The timer fires at its deadline, as the window arms it.
            if (const auto due = rx.deadline(); due && rx.timeRx() >= 0) {
                now = *due;
                const auto p = rx.onTimeout(now);
                FUZZ_CHECK(p.has_value());
                take(*p);
                FUZZ_CHECK(rx.rxLen() == 0);
            }
            break;
        case 3:
            rx.setTimeRx(in.ConsumeIntegralInRange<qint32>(-1, 100000));
            break;
        }
        FUZZ_CHECK(rx.deadline().has_value() == (rx.rxLen() > 0));
        FUZZ_CHECK(out.size() + rx.rxLen() == fed.size());
    }
    // Long silence closes what is left.
    if (const auto p = rx.onTimeout(std::numeric_limits<qint32>::max() * qint64(4)))
        take(*p);
    FUZZ_CHECK(rx.rxLen() == 0);
    FUZZ_CHECK(out == fed);
    return 0;
}
