/*
 * Supports the file transfer tests with repeatable random data, whole-file reads and writes, a
 * check for missing programs, and PeerLine, a raw pseudo-terminal pair that holds both ends until
 * it is destroyed.
 */
#include "TransferKit.h"

#include "LinePeer.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace TransferKit {

QByteArray randomBytes(qsizetype size) {
    QByteArray b(size, Qt::Uninitialized);
    // The seed comes from the size alone: size 100 gives seed 100 × 7919 + 1 = 791901, so equal
    // sizes give equal bytes.
    QRandomGenerator gen(quint32(size) * 7919u + 1);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QString firstMissing(const QStringList& programs) {
    for (const QString& p : programs)
        if (!LinePeer::installed(p))
            return p;
    return {};
}

PeerLine::PeerLine() {
    int master = -1;
    int slave = -1;
    // On failure both descriptors stay -1 and isValid() is false.
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return;
    termios t{};
    ::tcgetattr(master, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master, TCSANOW, &t);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_slave = slave;
    m_portPath = QString::fromLocal8Bit(::ttyname(slave));
}

PeerLine::~PeerLine() {
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void PeerLine::drain() {
    char buf[256];
    // A zero poll timeout ends the loop as soon as nothing waits; a read of 0 or an error ends it
    // too.
    for (pollfd p{m_master, POLLIN, 0};
         ::poll(&p, 1, 0) == 1 && ::read(m_master, buf, sizeof buf) > 0;)
        ;
}

} // namespace TransferKit
