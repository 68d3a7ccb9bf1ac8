#include "PortServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

namespace {

quint16 freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Whether someone listens on the port, as the kernel's socket table says. Neither a
// connection (the server would open its device, and keep it busy for a moment after the
// probe left) nor a bind (the server's own bind could fail meanwhile) is harmless.
bool listening(quint16 port) {
    const QByteArray local =
        QByteArray(":") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    // A server on every address may listen on one IPv6 socket that takes IPv4 too.
    for (const char* name : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile table(QString::fromLatin1(name));
        if (!table.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = table.readAll().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // "sl local_address rem_address st ...": state 0A is LISTEN.
            if (fields.size() > 3 && fields[1].endsWith(local) && fields[3] == "0A")
                return true;
        }
    }
    return false;
}

} // namespace

quint16 closedLoopbackPort() {
    return freeLoopbackPort();
}

PortServer::PortServer(const QString& rfc2217Device, const QString& rawDevice,
                       const Announcement& announcement) {
    m_rfc2217Port = freeLoopbackPort();
    do {
        m_rawPort = freeLoopbackPort();
    } while (m_rawPort == m_rfc2217Port);
    // ser2net 4 reads YAML; "local" ignores the modem lines, which a pseudo-terminal lacks.
    const QString connector = QStringLiteral("  connector: serialdev,%1,9600n81,local\n");
    QString announced;
    if (!announcement.name.isEmpty()) {
        announced = QStringLiteral("  options:\n"
                                   "    mdns: true\n"
                                   "    mdns-sysattrs: true\n"
                                   "    mdns-name: \"%1\"\n")
                        .arg(announcement.name);
        for (const QString& txt : announcement.txt)
            announced += QStringLiteral("    mdns-txt: \"%1\"\n").arg(txt);
    }
    const QString listen = announcement.name.isEmpty() ? QStringLiteral("127.0.0.1,") : QString();
    const QString config = QStringLiteral("connection: &rfc2217\n"
                                          "  accepter: telnet(rfc2217),tcp,%1%2\n")
                               .arg(listen)
                               .arg(m_rfc2217Port) +
                           connector.arg(rfc2217Device) + announced +
                           QStringLiteral("connection: &raw\n"
                                          "  accepter: tcp,127.0.0.1,%1\n")
                               .arg(m_rawPort) +
                           connector.arg(rawDevice);
    QFile f(m_dir.filePath(QStringLiteral("ser2net.yaml")));
    if (f.open(QIODevice::WriteOnly))
        f.write(config.toUtf8());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

PortServer::~PortServer() {
    stop();
}

QString PortServer::program() {
    QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

bool PortServer::start() {
    if (m_process.state() != QProcess::NotRunning)
        return true;
    // -n: stay in the foreground, -u: no lock files (the test owns the device).
    m_process.start(program(),
                    {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"),
                     m_dir.filePath(QStringLiteral("ser2net.yaml")), QStringLiteral("-P"),
                     m_dir.filePath(QStringLiteral("ser2net.pid"))});
    if (!m_process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        if (listening(m_rfc2217Port) && listening(m_rawPort))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void PortServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString PortServer::rfc2217Address() const {
    return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_rfc2217Port);
}

QString PortServer::rawTcpAddress() const {
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_rawPort);
}

QString PortServer::output() {
    return QString::fromLocal8Bit(m_process.readAll());
}
