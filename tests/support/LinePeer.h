#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A program on the far end of a pseudo-terminal, as a device would be on a serial line: its
// standard input and output are the raw slave side, the test holds the master.
class LinePeer {
public:
    // Runs program with args in dir; its standard error goes to dir/peer.log.
    LinePeer(const QString& program, const QStringList& args, const QString& dir);
    // The same on a line the test made: lineFd becomes the program's standard input and
    // output (the master side of a pseudo-terminal whose slave the program under test opens).
    LinePeer(const QString& program, const QStringList& args, const QString& dir, int lineFd);
    ~LinePeer();
    LinePeer(const LinePeer&) = delete;
    LinePeer& operator=(const LinePeer&) = delete;

    bool isRunning() const { return m_pid > 0; }
    int master() const { return m_master; }
    // Bytes for the program; false once it is gone.
    bool write(QByteArrayView bytes);
    // Exit status, once the program has ended within timeoutMs; it is killed after that.
    std::optional<int> wait(int timeoutMs);
    // Exit status if the program has ended, without waiting.
    std::optional<int> exited();
    QString log() const;

    static bool installed(const QString& program);

private:
    bool spawn(const QString& program, const QStringList& args, int lineFd);

    int m_master = -1;
    int m_pid = -1;
    QString m_dir;
};
