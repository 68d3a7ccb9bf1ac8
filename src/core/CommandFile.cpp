/*
 * Splits command file bytes into lines, bounded by MaxLines, MaxLineLength and MaxBytes. parse
 * feeds an in-memory buffer through LineSplitter in one pass. read pulls from a device in 64 KiB
 * blocks. readFile checks the path with regularFileProblem and opens the file before calling read.
 * Overlong lines are dropped but still counted towards MaxLines, and largeFile reports that a
 * limit was reached.
 */
#include "CommandFile.h"

#include "RegularFile.h"

#include <QFile>

#include <algorithm>

namespace CommandFile {

namespace {

// Splits a byte stream fed in blocks into lines, stopping after MaxLines.
class LineSplitter {
public:
    explicit LineSplitter(Content& out) : m_out(out) {}

    bool done() const { return m_linesRead >= MaxLines; }

    void feed(QByteArrayView block) {
        for (const char ch : block) {
            if (done())
                return;
            // Only LF ends a line. A CR is dealt with in endLine.
            if (ch == '\n')
                endLine(true);
            else
                addChar(ch);
        }
    }

    // A last line without a line break is a line too.
    void finish() {
        if (!done() && m_length > 0)
            endLine(false);
        // This is also true when the input ends exactly at MaxLines lines.
        m_out.largeFile = done();
    }

private:
    void addChar(char ch) {
        // Keep one byte beyond the limit so that a CR LF ending can still be cut.
        if (m_length <= MaxLineLength)
            m_line.append(ch);
        ++m_length;
    }

    // Up to MaxLineLength + 1 bytes are kept, so a trailing CR can be cut only up to that length.
    // A line of exactly MaxLineLength characters plus CR LF shrinks to MaxLineLength and is still
    // dropped, because only shorter lines are kept.
    void endLine(bool atLineFeed) {
        qsizetype length = m_length;
        if (atLineFeed && length <= MaxLineLength + 1 && m_line.endsWith('\r')) {
            m_line.chop(1);
            --length;
        }
        if (length < MaxLineLength)
            m_out.lines.append(m_line);
        ++m_linesRead;
        m_line.clear();
        m_length = 0;
    }

    Content& m_out;
    QByteArray m_line;
    qsizetype m_length = 0;
    int m_linesRead = 0;
};

} // namespace

Content parse(QByteArrayView bytes) {
    Content content;
    LineSplitter splitter(content);
    splitter.feed(bytes);
    splitter.finish();
    return content;
}

Content read(QIODevice& device) {
    Content content;
    LineSplitter splitter(content);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    // Each request is capped at MaxBytes - total, so the byte count never passes MaxBytes.
    while (!splitter.done() && total < MaxBytes) {
        const qint64 n =
            device.read(block.data(), std::min<qint64>(block.size(), MaxBytes - total));
        // A read error drops the lines gathered so far and returns only the device's message.
        if (n < 0)
            return {{}, false, device.errorString()};
        if (n == 0)
            break;
        total += n;
        splitter.feed(QByteArrayView(block.constData(), n));
    }
    splitter.finish();
    // Reaching exactly MaxBytes counts as large even when the device had no more data.
    if (total >= MaxBytes)
        content.largeFile = true;
    return content;
}

Content readFile(const QString& path) {
    if (const QString problem = regularFileProblem(path); !problem.isEmpty())
        return {{}, false, problem};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, false, file.errorString()};
    return read(file);
}

} // namespace CommandFile
