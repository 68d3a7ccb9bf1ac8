/*
 * Turns the script's calls into calls on the worker, on the script's thread. An undefined optional
 * argument becomes an empty optional or the default expect time-out. Times in ms are bounded to
 * what a timer can wait before they reach the worker.
 */
#include "script/ScriptApi.h"

#include "script/ScriptWorker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A time in ms from the script, kept within what a timer can wait.
int milliseconds(double ms) {
    // NaN and minus infinity give 0, and plus infinity gives the largest int. Finite values are
    // clamped and then truncated, so -5 gives 0 and 2.7 gives 2.
    if (!std::isfinite(ms))
        return ms > 0 ? std::numeric_limits<int>::max() : 0;
    return int(std::clamp(ms, 0.0, double(std::numeric_limits<int>::max())));
}
} // namespace

void ScriptApi::send(const QString& text, const QJSValue& tail, const QJSValue& hex) {
    m_worker.send(text, tail.isUndefined() ? std::nullopt : std::optional(tail.toString()),
                  hex.isUndefined() ? std::nullopt : std::optional(hex.toBool()));
}

QJSValue ScriptApi::expect(const QJSValue& pattern, const QJSValue& timeoutMs) {
    return m_worker.expect(pattern, timeoutMs.isUndefined() ? ScriptWorker::kDefaultExpectMs
                                                            : milliseconds(timeoutMs.toNumber()));
}

void ScriptApi::wait(double ms) {
    m_worker.wait(milliseconds(ms));
}

void ScriptApi::print(const QString& text) {
    m_worker.print(text);
}

void ScriptApi::exit(int code) {
    m_worker.exit(code);
}

void ScriptApi::listen() {
    m_worker.listen();
}

void ScriptApi::macro(int list, int button) {
    m_worker.macro(list, button);
}

void ScriptApi::commandList(int number) {
    m_worker.commandList(number);
}

QJSValue ScriptApi::port() {
    return m_worker.port();
}

// One worker call serves both lines; true in its first argument selects DTR.
void ScriptApi::setDtr(bool on) {
    m_worker.setLine(true, on);
}

void ScriptApi::setRts(bool on) {
    m_worker.setLine(false, on);
}

void ScriptApi::sendBreak() {
    m_worker.sendBreak();
}

void ScriptApi::transfer(bool send, const QString& path, const QString& protocol) {
    m_worker.transfer(send, path, protocol);
}
