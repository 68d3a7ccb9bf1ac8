#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the file transfer tests share, whichever side of the line they play: files of random
// bytes, whole-file reads and writes, and a pseudo-terminal whose master side lrzsz holds as
// its standard input and output while the code under test opens the slave as its port.
namespace TransferKit {

inline constexpr qsizetype kMega = 1024 * 1024;

// The same bytes for the same size, so that a failure repeats.
QByteArray randomBytes(qsizetype size);
// "<missing>" when the file cannot be read: a comparison then fails and says so.
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

// The first of the programs that is not installed, empty when all are.
QString firstMissing(const QStringList& programs);

// A raw pseudo-terminal pair: the slave is the port to open, the master the peer's line
// (blocking, as lrzsz reads its terminal).
class PeerLine {
public:
    PeerLine();
    ~PeerLine();
    PeerLine(const PeerLine&) = delete;
    PeerLine& operator=(const PeerLine&) = delete;

    bool isValid() const { return m_master >= 0; }
    int master() const { return m_master; }
    QString portPath() const { return m_portPath; }
    // Reads and drops what the peer left on the line; true when the line is quiet.
    void drain();

private:
    int m_master = -1;
    int m_slave = -1; // held so that the port's close does not hang the line up
    QString m_portPath;
};

} // namespace TransferKit
