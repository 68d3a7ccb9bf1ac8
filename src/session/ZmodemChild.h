#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>

// lrzsz's sz or rz as a child process that speaks ZMODEM through its standard input and
// output; what it writes goes to the line through toLine, what the line brings comes in
// through fromLine. Its standard error tells its last words.
class ZmodemChild : public QObject {
    Q_OBJECT
public:
    explicit ZmodemChild(QObject* parent = nullptr);
    ~ZmodemChild() override;

    // sz with the files, or rz in dir.
    void start(const QString& program, const QStringList& args, const QString& dir);
    void fromLine(const QByteArray& bytes);
    void kill();
    // What it last complained of on its standard error, e.g. "rz: file close error: ...",
    // else the last message it wrote there, e.g. "Transfer incomplete".
    QString lastWords() const { return m_complaint.isEmpty() ? m_lastWords : m_complaint; }

signals:
    void toLine(const QByteArray& bytes);
    // exitCode -1: it did not start, or was killed.
    void ended(int exitCode);

private:
    void onStderr();

    QProcess m_process;
    QByteArray m_stderr;
    QString m_name; // the program's, as it starts its complaints
    QString m_lastWords;
    QString m_complaint;
    bool m_ended = false;
};
