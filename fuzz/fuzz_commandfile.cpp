// The command-file reader: any bytes split into at most MaxLines lines, each shorter than
// MaxLineLength and free of line breaks, and reading through a device in blocks gives the
// same lines as parsing the bytes whole. The first input byte repeats the rest, so that
// inputs reach the line limit and cross the device reads' block boundary.
#include "FuzzSupport.h"

#include "core/CommandFile.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes =
        QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1))
            .repeated(1 + (data[0] & 63));
    const CommandFile::Content parsed = CommandFile::parse(bytes);
    FUZZ_CHECK(parsed.error.isEmpty());
    FUZZ_CHECK(parsed.lines.size() <= CommandFile::MaxLines);
    FUZZ_CHECK(parsed.lines.size() <= bytes.count('\n') + 1);
    qsizetype kept = 0;
    for (const QByteArray& line : parsed.lines) {
        FUZZ_CHECK(line.size() < CommandFile::MaxLineLength);
        FUZZ_CHECK(!line.contains('\n'));
        kept += line.size();
    }
    FUZZ_CHECK(kept <= bytes.size());
    FUZZ_CHECK(parsed.largeFile ==
               (bytes.count('\n') >= CommandFile::MaxLines ||
                (bytes.count('\n') == CommandFile::MaxLines - 1 && !bytes.endsWith('\n'))));

    QByteArray copy = bytes;
    QBuffer device(&copy);
    FUZZ_CHECK(device.open(QIODevice::ReadOnly));
    const CommandFile::Content read = CommandFile::read(device);
    FUZZ_CHECK(read.error.isEmpty());
    FUZZ_CHECK(read.lines == parsed.lines);
    FUZZ_CHECK(read.largeFile == parsed.largeFile);
    return 0;
}
