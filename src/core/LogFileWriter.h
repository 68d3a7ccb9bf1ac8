#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes log lines (8-bit text, already in the program's code page) to a log file,
// each followed by CR LF. Lines are gathered in memory and handed to the system in
// one write per flush, so a fast line does not cost a system call per line and the
// file on disk lags the view only until the next flush.
//
// The first failure (creating or writing the file) is reported once with the
// system's error text; the writer then closes the file and drops every later line.
class LogFileWriter {
public:
    // Past this much unflushed text, append() writes it out at once, so that a
    // late flush cannot let the buffer grow without bound.
    static constexpr qsizetype FlushThreshold = 256 * 1024;

    LogFileWriter() = default;
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    // Creates the file, or empties an existing one of that name. A file still open
    // is closed first. Returns the system's error text, or an empty string.
    QString open(const QString& path);

    // Buffers the line and its CR LF; line breaks inside the line are written as
    // they are. Returns true when the line is the first one waiting for a flush,
    // that is when the caller should schedule flush(). Dropped while not open.
    bool append(const QByteArray& line);

    // Hands the buffered text to the system. Returns the error text of a failure
    // not reported before (also one met inside append()), else an empty string.
    QString flush();

    // Flushes and closes; same result as flush(). Harmless when not open.
    QString close();

    bool isOpen() const { return m_file.isOpen(); }
    bool failed() const { return !m_error.isEmpty(); }
    bool hasPending() const { return !m_pending.isEmpty(); }

private:
    void writePending();
    QString takeUnreportedError();

    QFile m_file;
    QByteArray m_pending;
    QString m_error;
    bool m_errorReported = false;
};
