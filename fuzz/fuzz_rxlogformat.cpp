// The received-data log line and its companion, for any packet and options: nothing faults,
// both lines carry the same prefix, the hexadecimal line holds every byte as a pair, and
// the character line holds every byte but LF, a CR as a line break and a NUL spelled out.
#include "FuzzSupport.h"

#include "core/LogLine.h"
#include "core/RxLogFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool hexMode = in.ConsumeBool();
    const bool withTime = in.ConsumeBool();
    const bool withCount = in.ConsumeBool();
    const QTime closedAt =
        QTime::fromMSecsSinceStartOfDay(in.ConsumeIntegralInRange(0, 24 * 3600 * 1000 - 1));
    const std::vector<char> raw = in.ConsumeRemainingBytes<char>();
    const QByteArray packet(raw.data(), qsizetype(raw.size()));

    const RxLogFormat::Lines lines =
        RxLogFormat::format(packet, hexMode, withTime, closedAt, withCount);
    if (packet.isEmpty()) {
        FUZZ_CHECK(lines.isEmpty() && lines.otherLine.isEmpty());
        return 0;
    }
    const QByteArray prefix =
        LogLine::prefix(LogLine::Direction::Received, withTime, closedAt, withCount, packet.size());
    const bool onlyLineFeeds = packet.count('\n') == packet.size();
    if (!hexMode && onlyLineFeeds) {
        FUZZ_CHECK(lines.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!lines.isEmpty());
    const QByteArray& hex = hexMode ? lines.logLine : lines.otherLine;
    const QByteArray& chars = hexMode ? lines.otherLine : lines.logLine;
    FUZZ_CHECK(hex.startsWith(prefix) && chars.startsWith(prefix));

    FUZZ_CHECK(hex.size() == prefix.size() + 3 * packet.size());
    for (qsizetype i = 0; i < packet.size(); ++i) {
        const auto byte = static_cast<unsigned char>(packet.at(i));
        const QByteArray pair = hex.mid(prefix.size() + 3 * i, 3);
        FUZZ_CHECK(pair.left(2).toUInt(nullptr, 16) == byte && pair.at(2) == ' ');
    }

    const QByteArray body = chars.mid(prefix.size());
    const qsizetype nul = packet.count('\0');
    const qsizetype cr = packet.count('\r');
    const qsizetype lf = packet.count('\n');
    FUZZ_CHECK(body.size() == packet.size() - lf + cr + 5 * nul);
    FUZZ_CHECK(!body.contains('\0'));
    FUZZ_CHECK(body.count("<NULL>") >= nul);
    FUZZ_CHECK(body.count('\n') == cr);
    return 0;
}
