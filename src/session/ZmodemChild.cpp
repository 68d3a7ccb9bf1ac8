#include "ZmodemChild.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

ZmodemChild::ZmodemChild(QObject* parent) : QObject(parent) {
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            [this] { emit toLine(m_process.readAllStandardOutput()); });
    connect(&m_process, &QProcess::readyReadStandardError, this, &ZmodemChild::onStderr);
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (m_ended)
            return;
        m_ended = true;
        emit toLine(m_process.readAllStandardOutput());
        onStderr();
        emit ended(status == QProcess::NormalExit ? code : -1);
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_ended)
            return;
        m_ended = true;
        m_lastWords = m_process.errorString();
        emit ended(-1);
    });
}

ZmodemChild::~ZmodemChild() {
    m_ended = true;
    m_process.kill();
    m_process.waitForFinished(1000);
}

void ZmodemChild::start(const QString& program, const QStringList& args, const QString& dir) {
    m_name = QFileInfo(program).fileName();
    m_process.setWorkingDirectory(dir);
    m_process.start(program, args);
}

void ZmodemChild::fromLine(const QByteArray& bytes) {
    if (m_process.state() == QProcess::Running)
        m_process.write(bytes);
}

void ZmodemChild::kill() {
    m_process.kill();
}

void ZmodemChild::onStderr() {
    m_stderr += m_process.readAllStandardError();
    // Its lines end in a carriage return (rewritten in place on a terminal) or a line feed;
    // on a pipe it writes them only as it ends, so the progress lines are no live measure.
    static const QRegularExpression progress(QStringLiteral(R"(^Bytes (?:Sent|received):)"));
    for (;;) {
        const auto it = std::find_if(m_stderr.cbegin(), m_stderr.cend(),
                                     [](char c) { return c == '\r' || c == '\n'; });
        if (it == m_stderr.cend())
            break;
        const qsizetype end = it - m_stderr.cbegin();
        const QString line = QString::fromLocal8Bit(m_stderr.left(end)).trimmed();
        m_stderr.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        // Its own complaint ("rz: file close error: ...") may share a line with the progress,
        // and a crash of the C library's may follow it: the complaint says what happened.
        const qsizetype own = line.indexOf(m_name + QStringLiteral(": "));
        if (own >= 0 && (own == 0 || line.at(own - 1).isSpace()))
            m_complaint = line.mid(own);
        else if (!progress.match(line).hasMatch())
            m_lastWords = line;
    }
}
