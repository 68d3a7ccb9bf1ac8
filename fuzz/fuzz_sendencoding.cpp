// The send encoding with its checksums, over any command, tail and console line in either
// mode: nothing faults, every checksum has its algorithm's width, filling in the templates
// never lengthens the tail, and the bytes and texts stay within what the input can give.
#include "FuzzSupport.h"

#include "core/SendEncoding.h"

namespace {

// The width of template i's value in bytes: the nine 8-bit sums, then three ranges each of
// CRC-8, CRC-16/MODBUS, CRC-16/CCITT-FALSE, CRC-16/XMODEM, CRC-32 and LRC.
qsizetype widthOf(int index) {
    static constexpr qsizetype Crcs[] = {1, 2, 2, 2, 4, 1};
    return index < 9 ? 1 : Crcs[(index - 9) / 3];
}

// A tail that meets the templates: text from the input with template texts among it.
QByteArray tailFrom(FuzzedDataProvider& in) {
    QByteArray tail;
    for (int part = 0; part < 6 && in.remaining_bytes() > 0; ++part) {
        if (in.ConsumeBool())
            tail += SendEncoding::TemplateText(
                in.ConsumeIntegralInRange(0, SendEncoding::TemplateCount - 1));
        else
            tail += fuzz::bytes(in, 40);
    }
    return tail;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool hexMode = in.ConsumeBool();
    const QByteArray console = fuzz::bytes(in, 600);
    const QByteArray command = in.ConsumeBool() ? console : fuzz::bytes(in, 600);
    const QByteArray tail = tailFrom(in);

    for (int i = 0; i < SendEncoding::TemplateCount; ++i)
        FUZZ_CHECK(SendEncoding::ChecksumBytes(i, console, hexMode).size() == widthOf(i));
    FUZZ_CHECK(
        SendEncoding::ChecksumBytes(SendEncoding::TemplateCount, console, hexMode).isEmpty());
    for (int i = -1; i <= int(SendEncoding::ChecksumTemplates.size()); ++i) {
        const int sum = SendEncoding::CalcCsum(i, console, hexMode);
        FUZZ_CHECK(sum >= 0 && sum <= 0xFF);
    }

    // Every template is longer than the widest value it turns into.
    const QByteArray converted = SendEncoding::ConvAddStr(tail, console, hexMode);
    FUZZ_CHECK(converted.size() <= tail.size());
    if (!tail.contains('['))
        FUZZ_CHECK(converted == tail);

    const SendEncoding::SendData sent = SendEncoding::EncodeSendData(command, converted, hexMode);
    const qsizetype text = command.size() + converted.size();
    if (hexMode) {
        // One byte per pair and its separator, a cut-off pair included.
        FUZZ_CHECK(sent.bytes.size() == (text + 2) / 3);
        FUZZ_CHECK(sent.primaryText == command + converted);
        FUZZ_CHECK(sent.otherText == sent.bytes);
    } else {
        // The command goes as it is; the tail's escapes shrink it.
        FUZZ_CHECK(sent.bytes.startsWith(command));
        FUZZ_CHECK(sent.bytes.size() <= text);
        FUZZ_CHECK(sent.primaryText == sent.bytes);
        FUZZ_CHECK(sent.otherText.size() == 3 * sent.bytes.size());
    }
    return 0;
}
