/*
 * Builds a network of the test's own and takes it down again. startBus brings up loopback and the
 * bridge t0 with the ip tool, writes a dbus-daemon configuration into the temporary directory,
 * starts the daemon and points DBUS_SYSTEM_BUS_ADDRESS at its socket. startAvahi needs that bus:
 * it runs avahi-daemon in a mount namespace of its own and polls GetState over the bus until the
 * daemon serves. Failed commands and daemon output gather in m_log, which output() returns along
 * with what the processes still have to read. The destructor stops Avahi before the bus it is a
 * client of.
 */
#include "PrivateLan.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// Searched only when PATH does not hold the program.
const QStringList kSystemDirs = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                 QStringLiteral("/usr/bin")};

QString findProgram(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, kSystemDirs) : found;
}

// True only when the file opened and every byte went out; an existing file is truncated.
bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// Avahi's state 2 is "running": its host name is established and services are served.
bool avahiRunning(const QString& address) {
    const QString name = QStringLiteral("private-lan-probe");
    bool running = false;
    {
        // The connection is opened to the given address under a name of its own, not as the
        // process's system bus, so the probe reaches this bus whatever the environment says.
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Avahi"), QStringLiteral("/"),
            QStringLiteral("org.freedesktop.Avahi.Server"), QStringLiteral("GetState"));
        // Waits at most one second; when Avahi has not yet claimed its name, the reply is an error
        // and running stays false.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
        running =
            reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toInt() == 2;
    }
    // The inner block has already destroyed the last copy of the connection, so this releases it
    // and the next probe opens a fresh one under the same name.
    QDBusConnection::disconnectFromBus(name);
    return running;
}

} // namespace

// Merged channels let readAll() return stdout and stderr together for output().
PrivateLan::PrivateLan() {
    m_bus.setProcessChannelMode(QProcess::MergedChannels);
    m_avahi.setProcessChannelMode(QProcess::MergedChannels);
}

// Avahi goes first because it talks to the bus; the bus gets three seconds to exit and is not
// killed.
PrivateLan::~PrivateLan() {
    stopAvahi();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished(3000);
    }
}

// The checks run in order, so the first unmet condition is the one reported.
QString PrivateLan::unavailableReason() {
    if (qEnvironmentVariable("PARVELO_PRIVATE_NETNS") != QLatin1String("1"))
        return QStringLiteral("not in a network namespace of the test's own (ctest starts the "
                              "test through unshare -rn)");
    for (const char* program : {"ip", "dbus-daemon", "avahi-daemon", "unshare", "mount"})
        if (findProgram(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)")
                .arg(QString::fromLatin1(program));
    return {};
}

// A program that findProgram cannot find fails to start, so waitForFinished returns false and the
// call is logged like a nonzero exit, a crash or a five-second timeout: "program args: output".
bool PrivateLan::run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(findProgram(program), args);
    const bool ok =
        p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        m_log +=
            QStringLiteral("%1 %2: %3\n")
                .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
    return ok;
}

// The socket sits in the temporary directory and goes away with it.
QString PrivateLan::busAddress() const {
    return QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
}

bool PrivateLan::startBus() {
    const QString ip = QStringLiteral("ip");
    // The || chain stops at the first failing step, so later steps never run on a half-built
    // network.
    if (!run(ip, {"link", "set", "lo", "up"}) ||
        !run(ip, {"link", "set", "lo", "multicast", "on"}) ||
        !run(ip, {"link", "add", "t0", "type", "bridge"}) ||
        !run(ip, {"addr", "add", "192.0.2.1/24", "dev", "t0"}) ||
        !run(ip, {"link", "set", "t0", "up"}))
        return false;
    // Everyone may do anything on this bus: it is the test's alone.
    const QString config = QStringLiteral("<busconfig>\n"
                                          "  <type>system</type>\n"
                                          "  <listen>%1</listen>\n"
                                          "  <auth>EXTERNAL</auth>\n"
                                          "  <policy context=\"default\">\n"
                                          "    <allow user=\"*\"/>\n"
                                          "    <allow own=\"*\"/>\n"
                                          "    <allow send_type=\"method_call\"/>\n"
                                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                          "    <allow eavesdrop=\"true\"/>\n"
                                          "  </policy>\n"
                                          "</busconfig>\n")
                               .arg(busAddress());
    const QString configPath = m_dir.filePath(QStringLiteral("bus.conf"));
    if (!writeText(configPath, config))
        return false;
    // --nofork keeps the daemon as m_bus's own child, so terminate() in the destructor reaches it;
    // --nopidfile keeps it from writing outside the temporary directory.
    m_bus.start(findProgram(QStringLiteral("dbus-daemon")),
                {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    // It prints its address once it listens.
    if (!m_bus.waitForReadyRead(5000)) {
        m_log += QString::fromLocal8Bit(m_bus.readAll());
        return false;
    }
    // Set only once the bus listens; programs started after this inherit both variables.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress().toUtf8());
    qputenv("PARVELO_PRIVATE_BUS", "1");
    return true;
}

bool PrivateLan::startAvahi() {
    // A second call while Avahi runs does nothing.
    if (m_avahi.state() == QProcess::Running)
        return true;
    const QString config = QStringLiteral("[server]\n"
                                          "use-ipv4=yes\n"
                                          "use-ipv6=no\n"
                                          "allow-interfaces=lo,t0\n"
                                          "[wide-area]\n"
                                          "enable-wide-area=no\n"
                                          "[publish]\n"
                                          "publish-hinfo=no\n"
                                          "publish-workstation=no\n");
    // Avahi insists on a runtime directory under /run owned by its user; in a mount
    // namespace of its own it gets an empty /run, and its user is the test's.
    const QString passwd = m_dir.filePath(QStringLiteral("passwd"));
    const QString group = m_dir.filePath(QStringLiteral("group"));
    // Both files give root and avahi user and group id 0.
    if (!writeText(m_dir.filePath(QStringLiteral("avahi.conf")), config) ||
        !writeText(passwd, QStringLiteral("root:x:0:0::/:/bin/sh\navahi:x:0:0::/:/bin/false\n")) ||
        !writeText(group, QStringLiteral("root:x:0:\navahi:x:0:\n")))
        return false;
    // The arguments after the script fill $0 to $4: "sh", passwd, group, the daemon and its
    // configuration. exec lets the daemon take over the shell's process, so stopAvahi signals the
    // daemon itself.
    const QString script =
        QStringLiteral("mount -t tmpfs tmpfs /run && mount --bind \"$1\" /etc/passwd && "
                       "mount --bind \"$2\" /etc/group && exec \"$3\" -f \"$4\" --no-drop-root "
                       "--no-chroot --no-rlimits --no-proc-title");
    m_avahi.start(findProgram(QStringLiteral("unshare")),
                  {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                   QStringLiteral("sh"), passwd, group, findProgram(QStringLiteral("avahi-daemon")),
                   m_dir.filePath(QStringLiteral("avahi.conf"))});
    if (!m_avahi.waitForStarted(5000))
        return false;
    // Polls every 50 ms for up to ten seconds, and stops early when the process has exited, for
    // example because a mount failed.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_avahi.state() != QProcess::Running)
            break;
        if (avahiRunning(busAddress()))
            return true;
        QThread::msleep(50);
    }
    // On timeout or early exit, the daemon's output goes to the log.
    m_log += QString::fromLocal8Bit(m_avahi.readAll());
    return false;
}

// A polite SIGTERM first; only after three seconds without exit is it killed.
void PrivateLan::stopAvahi() {
    if (m_avahi.state() == QProcess::NotRunning)
        return;
    m_avahi.terminate();
    if (!m_avahi.waitForFinished(3000)) {
        m_avahi.kill();
        m_avahi.waitForFinished(3000);
    }
}

// m_log is kept across calls, but process output is consumed by readAll(), so a second call does
// not repeat it.
QString PrivateLan::output() {
    QString text = m_log;
    for (QProcess* p : {&m_bus, &m_avahi})
        if (p->isOpen())
            text += QString::fromLocal8Bit(p->readAll());
    return text;
}
