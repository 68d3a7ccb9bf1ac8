#include "LogFileWriter.h"

#include "FileError.h"

LogFileWriter::~LogFileWriter() {
    close();
}

QString LogFileWriter::open(const QString& path) {
    close();
    m_error.clear();
    m_errorReported = false;
    m_file.setFileName(path);
    // Unbuffered: our own buffer decides when the system sees the text, and QFile
    // must not keep a second copy that a crash would lose.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = fileError(path, m_file.errorString());
        m_errorReported = true;
        return m_error;
    }
    return {};
}

bool LogFileWriter::append(const QByteArray& line) {
    if (!m_file.isOpen())
        return false;
    const bool first = m_pending.isEmpty();
    m_pending += line;
    m_pending += "\r\n";
    if (m_pending.size() >= FlushThreshold)
        writePending();
    return first;
}

QString LogFileWriter::flush() {
    writePending();
    return takeUnreportedError();
}

QString LogFileWriter::close() {
    writePending();
    if (m_file.isOpen())
        m_file.close();
    return takeUnreportedError();
}

void LogFileWriter::writePending() {
    if (m_pending.isEmpty() || !m_file.isOpen())
        return;
    // A write may take only part of the text before the system reports anything (a disk
    // that fills up): the rest is offered again, so that the failure carries its reason.
    for (qsizetype done = 0; done < m_pending.size();) {
        const qint64 n = m_file.write(m_pending.constData() + done, m_pending.size() - done);
        if (n <= 0) {
            m_error = fileError(m_file.fileName(), m_file.errorString());
            m_file.close();
            break;
        }
        done += n;
    }
    m_pending.clear();
}

QString LogFileWriter::takeUnreportedError() {
    if (m_error.isEmpty() || m_errorReported)
        return {};
    m_errorReported = true;
    return m_error;
}
