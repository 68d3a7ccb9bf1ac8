#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A pseudo-terminal playing the serial device: the test holds the master side,
// the program under test opens the slave path (or a symlink to it, so that the
// device can be unplugged and plugged back under the same name).
class PtyDevice {
public:
    // linkPath: optional short symlink through which the program opens the port.
    explicit PtyDevice(const QString& linkPath = QString());
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    bool isValid() const { return m_master >= 0; }
    // The device's side itself, for a program that plays the device (it is non-blocking).
    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }
    // The name the program is given: the link when there is one, else the slave path.
    QString portPath() const { return m_linkPath.isEmpty() ? m_slavePath : m_linkPath; }

    // whileFull runs whenever the pseudo-terminal's buffer is full, so that a reader
    // on the same thread (the program under test) can drain it. Fails when nothing could
    // be written for kStallMs.
    bool write(const QByteArray& bytes, const std::function<void()>& whileFull = {});
    static constexpr int kStallMs = 10000;
    // Reads what the program wrote, waiting up to timeoutMs for at least minBytes.
    QByteArray read(int minBytes = 1, int timeoutMs = 1000);
    // Everything waiting now, without blocking.
    QByteArray drain();

    // Line settings as the program set them on the slave side.
    int baudRate() const;
    int stopBits() const; // 1 or 2
    int dataBits() const;
    // The termios control and input flags as the kernel keeps them for the slave side.
    unsigned controlFlags() const;
    unsigned inputFlags() const;

    // Hangs the device up and removes the link, as pulling out an adapter would.
    void unplug();
    // A new pseudo-terminal behind the same link.
    bool replug();

private:
    bool openPair();
    void closeAll();

    int m_master = -1;
    int m_slaveKeep = -1; // keeps the slave configured state alive between opens
    QString m_slavePath;
    QString m_linkPath;
};
