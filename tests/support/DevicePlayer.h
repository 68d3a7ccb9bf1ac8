#pragma once

#include "PtyDevice.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// Plays a device on the far end of a pseudo-terminal, on a thread of its own, so the
// program under test may block its own thread or run in another process. The answer
// function sees what came since it last took something, takes what it has dealt with
// (by removing it from the front) and returns the bytes to write back.
class DevicePlayer {
public:
    using Answer = std::function<QByteArray(QByteArray& received)>;

    DevicePlayer(PtyDevice& device, Answer answer);
    ~DevicePlayer();
    DevicePlayer(const DevicePlayer&) = delete;
    DevicePlayer& operator=(const DevicePlayer&) = delete;

    // Everything the device has read, in order.
    QByteArray heard() const;

private:
    void run();

    PtyDevice& m_device;
    Answer m_answer;
    mutable std::mutex m_mutex;
    QByteArray m_heard;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
