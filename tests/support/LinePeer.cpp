/*
 * Runs a program whose standard input and output are a pseudo-terminal's end and whose standard
 * error is a log file, then lets the test write to it, reap it and read that log. The first
 * constructor makes the pseudo-terminal and keeps its master; the second uses the test's line and
 * keeps no descriptor. Only a successful spawn sets the pid that wait, exited and the destructor
 * use.
 */
#include "LinePeer.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

LinePeer::LinePeer(const QString& program, const QStringList& args, const QString& dir)
    : m_dir(dir) {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return;
    // Raw from the first byte: the program switches its terminal to raw itself, but a
    // prompt written before it does would be echoed back and held for a line end.
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    const bool started = spawn(program, args, slave);
    // Only the program holds the slave now: its end shows on the master as EIO.
    ::close(slave);
    // On failure neither descriptor is kept and m_pid stays -1, so isRunning is false.
    if (!started) {
        ::close(master);
        return;
    }
    m_master = master;
}

LinePeer::LinePeer(const QString& program, const QStringList& args, const QString& dir, int lineFd)
    : m_dir(dir) {
    spawn(program, args, lineFd);
}

bool LinePeer::spawn(const QString& program, const QStringList& args, int lineFd) {
    const QByteArray path = QStandardPaths::findExecutable(program).toLocal8Bit();
    const QByteArray logPath = QFile::encodeName(m_dir + "/peer.log");
    const QByteArray cwd = QFile::encodeName(m_dir);
    // The byte arrays must outlive argv, whose pointers point into them; argv[0] is the name as
    // given.
    std::vector<QByteArray> argBytes{program.toLocal8Bit()};
    for (const QString& a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both duplicates are made before lineFd is closed in the child, leaving the child the line
    // only as descriptors 0 and 1.
    posix_spawn_file_actions_adddup2(&actions, lineFd, 0);
    posix_spawn_file_actions_adddup2(&actions, lineFd, 1);
    posix_spawn_file_actions_addclose(&actions, lineFd);
    // Opened in the child, truncating any earlier log.
    posix_spawn_file_actions_addopen(&actions, 2, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.constData());
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    m_pid = pid;
    return true;
}

LinePeer::~LinePeer() {
    // Kill, then reap, so no zombie is left.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_master >= 0)
        ::close(m_master);
}

bool LinePeer::write(QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::optional<int> LinePeer::wait(int timeoutMs) {
    if (m_pid <= 0)
        return std::nullopt;
    // Checks every 10 ms: with timeoutMs 25 it looks at 0, 10, 20 and 30 ms, then kills.
    for (int waited = 0;; waited += 10) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // A death by signal reads as 128 plus the signal, as a shell reports it: SIGKILL gives
            // 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (waited >= timeoutMs)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // Reset so the destructor neither kills nor waits on a reaped pid.
    m_pid = -1;
    return std::nullopt;
}

std::optional<int> LinePeer::exited() {
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return std::nullopt;
    // Later calls return nullopt.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

QString LinePeer::log() const {
    QFile f(m_dir + "/peer.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

bool LinePeer::installed(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}
