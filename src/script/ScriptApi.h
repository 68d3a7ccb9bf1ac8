#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

class ScriptWorker;

// The object the script's global functions call into; the prelude wraps it into the
// functions a script uses, so this face is not the script's contract.
class ScriptApi : public QObject {
    Q_OBJECT
public:
    explicit ScriptApi(ScriptWorker& worker) : m_worker(worker) {}

    Q_INVOKABLE void send(const QString& text, const QJSValue& tail, const QJSValue& hex);
    Q_INVOKABLE QJSValue expect(const QJSValue& pattern, const QJSValue& timeoutMs);
    Q_INVOKABLE void wait(double ms);
    Q_INVOKABLE void print(const QString& text);
    Q_INVOKABLE void exit(int code);
    Q_INVOKABLE void listen();
    Q_INVOKABLE void macro(int list, int button);
    Q_INVOKABLE void commandList(int number);
    Q_INVOKABLE QJSValue port();
    Q_INVOKABLE void setDtr(bool on);
    Q_INVOKABLE void setRts(bool on);
    Q_INVOKABLE void sendBreak();
    Q_INVOKABLE void transfer(bool send, const QString& path, const QString& protocol);

private:
    ScriptWorker& m_worker;
};
