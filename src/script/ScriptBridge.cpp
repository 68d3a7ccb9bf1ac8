/*
 * One mutex guards the packet queue, the call counters, the stop flag and the engine pointer, and
 * one condition variable wakes the script's thread for all of them. Calls are numbered by newCall
 * and answered by number, so answering call n also answers every call before it.
 */
#include "script/ScriptBridge.h"

#include <QJSEngine>

void ScriptBridge::post(ScriptPacket packet) {
    bool wasEmpty;
    {
        const std::lock_guard lock(m_mutex);
        wasEmpty = m_packets.empty();
        m_packets.push_back(std::move(packet));
    }
    // A script busy with earlier packets takes the new ones with them.
    if (wasEmpty)
        m_wake.notify_all();
}

void ScriptBridge::answered(quint64 call) {
    {
        const std::lock_guard lock(m_mutex);
        // max keeps the answered mark from going back if answers arrive out of order.
        m_lastAnswer = std::max(m_lastAnswer, call);
    }
    m_wake.notify_all();
}

void ScriptBridge::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        // setInterrupted may be called from any thread; the lock keeps the engine alive.
        if (m_engine)
            m_engine->setInterrupted(true);
    }
    // Notified after the lock is released, so the woken waiter can take the mutex at once.
    m_wake.notify_all();
}

void ScriptBridge::setEngine(QJSEngine* engine) {
    const std::lock_guard lock(m_mutex);
    m_engine = engine;
    if (m_engine && m_stopped)
        m_engine->setInterrupted(true);
}

bool ScriptBridge::stopped() const {
    const std::lock_guard lock(m_mutex);
    return m_stopped;
}

std::deque<ScriptPacket> ScriptBridge::takePackets() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_packets, {});
}

quint64 ScriptBridge::newCall() {
    const std::lock_guard lock(m_mutex);
    return ++m_lastCall;
}

bool ScriptBridge::waitForAnswer(quint64 call) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_stopped || m_lastAnswer >= call; });
    // Tested again after waking, so a stop that comes when the answer is already in still reports
    // it answered.
    return m_lastAnswer >= call;
}

void ScriptBridge::waitForPackets(std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(m_mutex);
    const auto ready = [&] { return m_stopped || !m_packets.empty(); };
    // A deadline already past returns at once unless the predicate is false, in which case it
    // returns without waiting either.
    if (deadline)
        m_wake.wait_until(lock, *deadline, ready);
    else
        m_wake.wait(lock, ready);
}
