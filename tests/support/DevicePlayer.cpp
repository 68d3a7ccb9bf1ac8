/*
 * Plays the device side of a pseudo-terminal on its own thread. Each read from the master is
 * logged under the mutex for heard(), appended to the unanswered bytes and handed to the answer
 * function, whose reply is written back.
 */
#include "DevicePlayer.h"

#include <poll.h>
#include <unistd.h>

DevicePlayer::DevicePlayer(PtyDevice& device, Answer answer)
    : m_device(device), m_answer(std::move(answer)), m_thread([this] { run(); }) {}

DevicePlayer::~DevicePlayer() {
    // Without the flag set first, join would wait forever on the polling loop.
    m_stop = true;
    m_thread.join();
}

QByteArray DevicePlayer::heard() const {
    const std::lock_guard lock(m_mutex);
    return m_heard;
}

void DevicePlayer::run() {
    QByteArray pending;
    char buffer[4096];
    while (!m_stop) {
        pollfd fd{m_device.masterFd(), POLLIN, 0};
        if (::poll(&fd, 1, 10) <= 0 || !(fd.revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_device.masterFd(), buffer, sizeof buffer);
        if (n <= 0)
            continue;
        {
            const std::lock_guard lock(m_mutex);
            m_heard.append(buffer, n);
        }
        pending.append(buffer, n);
        const QByteArray reply = m_answer(pending);
        if (!reply.isEmpty())
            m_device.write(reply);
    }
}
