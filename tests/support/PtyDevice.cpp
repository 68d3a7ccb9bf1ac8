/*
 * Makes a pseudo-terminal pair whose master side the test drives. The object keeps the slave open
 * as well, so line settings the program makes stay in place and can be read back with termios2
 * ioctls. An optional symlink names the slave; unplug removes it, and replug makes a new pair and
 * points the link at it. write and read work on the non-blocking master with polling and time
 * limits.
 */
#include "PtyDevice.h"

#include <QElapsedTimer>
#include <QFile>

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// glibc's <sys/ioctl.h> drags in the termios that clashes with termios2.
extern "C" int ioctl(int fd, unsigned long request, ...);

// On failure m_master stays -1, which isValid() reports.
PtyDevice::PtyDevice(const QString& linkPath) : m_linkPath(linkPath) {
    openPair();
}

PtyDevice::~PtyDevice() {
    closeAll();
    if (!m_linkPath.isEmpty())
        QFile::remove(m_linkPath);
}

bool PtyDevice::openPair() {
    // Every failure after this closes the master and leaves the members as they were.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        return false;
    }
    char name[256] = {};
    if (::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return false;
    }
    int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        ::close(master);
        return false;
    }
    // Raw on the slave side, so that the bytes the device writes arrive unchanged.
    struct termios2 t {};
    if (::ioctl(slave, TCGETS2, &t) == 0) {
        t.c_iflag = 0;
        t.c_oflag = 0;
        t.c_lflag = 0;
        // CREAD lets the line receive and CLOCAL makes it ignore modem control lines.
        t.c_cflag |= CREAD | CLOCAL;
        ::ioctl(slave, TCSETS2, &t);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_slaveKeep = slave;
    m_slavePath = QString::fromLocal8Bit(name);
    if (!m_linkPath.isEmpty()) {
        // A stale link is removed first because symlink fails on an existing path.
        QFile::remove(m_linkPath);
        if (::symlink(name, QFile::encodeName(m_linkPath).constData()) != 0)
            return false;
    }
    return true;
}

void PtyDevice::closeAll() {
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeep = -1;
    m_master = -1;
}

bool PtyDevice::write(const QByteArray& bytes, const std::function<void()>& whileFull) {
    qsizetype done = 0;
    // A program that never reads (its port did not open) must fail the test, not hold it.
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (done < bytes.size()) {
        ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            sinceProgress.restart();
            continue;
        }
        // A full buffer (EAGAIN) or a zero-byte write counts as no progress; any other error fails
        // at once.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The timer restarts on every progress, so the limit applies to each stall, not to the
        // whole write.
        if (sinceProgress.hasExpired(kStallMs))
            return false;
        if (whileFull) {
            whileFull();
        } else {
            // Without a callback, waits up to 100 ms for room.
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
    return true;
}

QByteArray PtyDevice::drain() {
    QByteArray out;
    char buf[4096];
    for (;;) {
        // The master is non-blocking, so an empty buffer gives -1 with EAGAIN and ends the loop.
        ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

QByteArray PtyDevice::read(int minBytes, int timeoutMs) {
    QByteArray out;
    int waited = 0;
    // Each round counts as 10 ms whatever the poll took: timeoutMs 1000 allows up to 101 rounds
    // (waited 0 to 1000), and timeoutMs 0 allows one.
    while (out.size() < minBytes && waited <= timeoutMs) {
        out += drain();
        if (out.size() >= minBytes)
            break;
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, 10);
        waited += 10;
    }
    return out;
}

// Fails after unplug, when the descriptor is -1.
static bool slaveTermios(int fd, struct termios2& t) {
    return fd >= 0 && ::ioctl(fd, TCGETS2, &t) == 0;
}

int PtyDevice::baudRate() const {
    struct termios2 t {};
    if (!slaveTermios(m_slaveKeep, t))
        return -1;
    // termios2 keeps the numeric output rate here.
    return int(t.c_ospeed);
}

unsigned PtyDevice::controlFlags() const {
    struct termios2 t {};
    return slaveTermios(m_slaveKeep, t) ? t.c_cflag : 0u;
}

unsigned PtyDevice::inputFlags() const {
    struct termios2 t {};
    return slaveTermios(m_slaveKeep, t) ? t.c_iflag : 0u;
}

int PtyDevice::stopBits() const {
    struct termios2 t {};
    if (!slaveTermios(m_slaveKeep, t))
        return -1;
    return (t.c_cflag & CSTOPB) ? 2 : 1;
}

int PtyDevice::dataBits() const {
    struct termios2 t {};
    if (!slaveTermios(m_slaveKeep, t))
        return -1;
    // CS8 and any unexpected value both report 8.
    switch (t.c_cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

void PtyDevice::unplug() {
    closeAll();
    if (!m_linkPath.isEmpty())
        QFile::remove(m_linkPath);
}

// The new slave may get another name; openPair points the link at it.
bool PtyDevice::replug() {
    closeAll();
    return openPair();
}
