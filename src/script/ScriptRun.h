#pragma once

#include "script/ScriptEnd.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QThread;
class ScriptBridge;
class ScriptTarget;

// One script at a time on the session's port, run on a thread of its own. This side lives
// on the port's thread: it hands the script every received packet without ever waiting
// for it, serves the script's calls on the target, and reports what it prints and how it
// ended.
class ScriptRun : public QObject {
    Q_OBJECT
public:
    explicit ScriptRun(ScriptTarget& target, QObject* parent = nullptr);
    // Stops a script still running and waits for its thread.
    ~ScriptRun() override;

    bool running() const { return m_thread != nullptr; }
    // startMs: now on the session's clock; packets are stamped from it. False while
    // another script runs.
    bool start(const QString& source, const QString& fileName, qint64 startMs);
    // The script ends soon after: its waits end and its code is interrupted.
    void stop();

    // The session's received packets.
    void packetReceived(const QByteArray& bytes, qint64 closedAtMs);

signals:
    void printed(const QString& text);
    void finished(const ScriptEnd& end);

private:
    void onFinished(const ScriptEnd& end);

    ScriptTarget& m_target;
    std::shared_ptr<ScriptBridge> m_bridge;
    QThread* m_thread = nullptr;
    qint64 m_startMs = 0;
};
