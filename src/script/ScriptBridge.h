#pragma once

#include "core/Charset.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

class QJSEngine;

// A received packet on its way to a script.
struct ScriptPacket {
    QByteArray bytes;
    qint64 timeMs = 0; // since the script started, on the session's clock
    Charset charset = Charset::Windows1251;
};

// Where the window's thread and a script's thread meet. The window's thread only posts:
// it never waits for the script, so a script cannot hold up the receive path. The
// script's thread waits here for packets, for the answer to a call it made, for a
// deadline, or for the stop.
class ScriptBridge {
public:
    using Clock = std::chrono::steady_clock;

    // The window's thread.
    void post(ScriptPacket packet);
    void answered(quint64 call);
    // Ends every wait and interrupts the engine, now or as soon as it exists.
    void stop();

    // The script's thread.
    void setEngine(QJSEngine* engine);
    bool stopped() const;
    std::deque<ScriptPacket> takePackets();
    quint64 newCall();
    // False when stopped first.
    bool waitForAnswer(quint64 call);
    // Until packets are waiting, the deadline passes (none: no deadline) or the stop.
    void waitForPackets(std::optional<Clock::time_point> deadline);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<ScriptPacket> m_packets;
    quint64 m_lastCall = 0;
    quint64 m_lastAnswer = 0;
    bool m_stopped = false;
    QJSEngine* m_engine = nullptr;
};
