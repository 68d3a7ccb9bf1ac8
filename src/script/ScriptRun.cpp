/*
 * Starts each script on a new QThread with a fresh bridge and a ScriptWorker moved onto that
 * thread. The worker runs when the thread starts and is deleted when it finishes. When the worker
 * reports its end, the thread is joined and deleted before finished is emitted, so running() is
 * already false for its receivers.
 */
#include "script/ScriptRun.h"

#include "script/ScriptBridge.h"
#include "script/ScriptTarget.h"
#include "script/ScriptWorker.h"

#include <QThread>

ScriptRun::ScriptRun(ScriptTarget& target, QObject* parent) : QObject(parent), m_target(target) {
    qRegisterMetaType<ScriptEnd>();
}

ScriptRun::~ScriptRun() {
    if (!m_thread)
        return;
    m_bridge->stop();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

bool ScriptRun::start(const QString& source, const QString& fileName, qint64 startMs) {
    if (m_thread)
        return false;
    m_startMs = startMs;
    m_bridge = std::make_shared<ScriptBridge>();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ScriptThread"));
    auto* worker = new ScriptWorker(m_bridge, this, &m_target, source, fileName);
    worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, worker, &ScriptWorker::run);
    connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &ScriptWorker::printed, this, &ScriptRun::printed);
    connect(worker, &ScriptWorker::finished, this, &ScriptRun::onFinished);
    m_thread->start();
    return true;
}

void ScriptRun::stop() {
    if (m_bridge)
        m_bridge->stop();
}

void ScriptRun::packetReceived(const QByteArray& bytes, qint64 closedAtMs) {
    // Packets outside a run are dropped. A packet closed at 1500 ms after a start at 1000 ms is
    // stamped 500.
    if (m_thread)
        m_bridge->post({bytes, closedAtMs - m_startMs, m_target.charset()});
}

void ScriptRun::onFinished(const ScriptEnd& end) {
    // The worker is done with its engine; its thread ends and takes the worker with it.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_bridge.reset();
    emit finished(end);
}
