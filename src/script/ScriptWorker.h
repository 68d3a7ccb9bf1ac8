#pragma once

#include "core/ExpectBuffer.h"
#include "script/ScriptBridge.h"
#include "script/ScriptEnd.h"
#include "script/ScriptTarget.h"

#include <QJSValue>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QJSEngine;

// Runs one script on the thread it was moved to: the engine, the script's functions and
// its waits live there. What acts on the port is handed to the target's thread and waited
// for, so the port is only ever touched where it lives.
class ScriptWorker : public QObject {
    Q_OBJECT
public:
    // target lives on home's thread and is touched only there.
    ScriptWorker(std::shared_ptr<ScriptBridge> bridge, QObject* home, ScriptTarget* target,
                 QString source, QString fileName);
    ~ScriptWorker() override;

    void run();

    // What the script's functions do, on the script's thread.
    void send(const QString& text, const std::optional<QString>& tail, std::optional<bool> hex);
    QJSValue expect(const QJSValue& pattern, int timeoutMs);
    void wait(int ms);
    void print(const QString& text) { emit printed(text); }
    void exit(int code);
    void listen() { m_listening = true; }
    void macro(int list, int button);
    void commandList(int number);
    QJSValue port();
    void setLine(bool dtr, bool on);
    void sendBreak();
    // A file transfer, waited for to its end; protocol: xmodem, xmodem-1k, ymodem, zmodem.
    void transfer(bool send, const QString& path, const QString& protocol);

    static constexpr int kDefaultExpectMs = 10000;

signals:
    void printed(const QString& text);
    void finished(const ScriptEnd& end);

private:
    // Runs fn on the target's thread and waits for it; none when the script was stopped.
    template <typename R> std::optional<R> onTarget(std::function<R(ScriptTarget&)> fn);
    // Hands the waiting packets to the script's handlers and to expect.
    void pump();
    // The script must return from the function it called: stopped, exited, or a handler
    // failed (its error is then thrown on to the script).
    bool ended();
    // Waits for packets until the deadline, serving them; false once stopped or failed.
    bool serveUntil(std::optional<ScriptBridge::Clock::time_point> deadline);
    void fail(const QString& message);
    ScriptEnd endOf(const QJSValue& result);
    QString located(const QJSValue& error) const;

    std::shared_ptr<ScriptBridge> m_bridge;
    QObject* m_home;
    ScriptTarget* m_target;
    QString m_source;
    QString m_fileName;
    QJSEngine* m_engine = nullptr;
    QJSValue m_dispatch;
    ExpectBuffer m_received;
    StreamDecoder m_decoder;
    bool m_listening = false;
    bool m_exiting = false;
    int m_exitCode = 0;
    // A handler threw while a wait served it: the wait throws it on.
    bool m_handlerFailed = false;
    QJSValue m_handlerError;
    bool m_inScript = false; // the script's own code runs; after it, only its handlers do
};
