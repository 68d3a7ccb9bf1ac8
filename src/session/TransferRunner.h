#pragma once

#include "core/TransferMachine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class ReceiveStaging;
class Session;
class ZmodemChild;

enum class TransferKind { Xmodem, Xmodem1K, Ymodem, Zmodem };

struct TransferRequest {
    bool send = true;
    TransferKind kind = TransferKind::Xmodem;
    // Send: the files (XMODEM takes the first). Receive with XMODEM, which carries no name:
    // the first is the path to save as.
    QStringList files{};
    // Receive with YMODEM or ZMODEM: the folder the files go to, under the sender's names.
    QString folder{};
};

// Runs one file transfer over the open session's line: the session is diverted, so the
// protocol's bytes are neither logged nor encoded, and one line per event goes to the log
// instead. XMODEM and YMODEM are the core's machines; ZMODEM is lrzsz's sz or rz as a child
// process whose standard input and output are relayed to and from the port, which stays the
// session's. A file being received is written as NAME.part and takes its name only once
// complete; an existing file is replaced only when mayReplace says so. That question waits
// until the line is free again (the sender would not wait for the user's answer), except
// for XMODEM, whose file is named before the first block and asked about then.
class TransferRunner : public QObject {
    Q_OBJECT
public:
    explicit TransferRunner(Session& session, QObject* parent = nullptr);
    ~TransferRunner() override;

    // Injected: whether a received file may replace the one at path (the window asks).
    // Unset: never; the file is kept beside it under a free name. Called outside the
    // session's read pass: in start (XMODEM) or once the transfer has let go of the line.
    std::function<bool(const QString& path)> mayReplace;
    // Injected: a monotonic clock in milliseconds.
    std::function<qint64()> clock;

    // Empty when the transfer started, else why not (nothing happened then).
    QString start(const TransferRequest& request);
    // The user stops (or the port is closed under the transfer): the other side is told,
    // the transfer ends as failed with why.
    void stop(const QString& why = QStringLiteral("stopped by the user"));
    bool isRunning() const { return m_running; }

    // Where lrzsz's program is, empty where it is not installed.
    static QString zmodemProgram(bool send);
    static QString kindName(TransferKind kind);

signals:
    // One line per event of the transfer, for the log.
    void logged(const QString& line);
    // bytes of the current file confirmed, its size (-1: unknown), blocks and retries so far.
    // ZMODEM: bytes that crossed the line its way, the files' sizes (-1: unknown, receiving),
    // and -1 for blocks and retries, which lrzsz does not tell.
    void progressed(qint64 bytes, qint64 total, int blocks, int retries);
    // The transfer is over; message says how it ended.
    void finished(bool ok, const QString& message);

private:
    QString startBlocks(const TransferRequest& request);
    QString startZmodem(const TransferRequest& request);
    void onRaw(const QByteArray& bytes);
    void onDeadline();
    void pump(const QByteArray& out);
    void handle(const TransferEvent& event);
    bool openPart(const QString& name);
    void closePart(bool complete);
    QString settle(const QString& partPath, const QString& finalPath);
    void settleOrDefer(const QString& partPath, const QString& finalPath);
    void logSaved(const QString& saved, const QString& from);
    void onZmodemEnded(int exitCode);
    QString finishedLine(qint64 bytes) const;
    void finish(bool ok, const QString& message);
    qint64 now() const { return clock(); }

    Session& m_session;
    bool m_running = false;
    TransferRequest m_request;
    std::unique_ptr<TransferMachine> m_machine;
    QTimer m_timer;
    qint64 m_startMs = 0;
    qint64 m_totalBytes = 0; // over every file
    // The file being received.
    std::unique_ptr<QFile> m_part;
    QString m_finalPath;
    QString m_lastFileName;
    qint64 m_modified = 0;      // the file's time as the sender gave it, 0: not given
    bool m_writeFailed = false; // the part could not take a block: it stays a part
    // Complete files whose name is taken: they wait as NAME.part until the question is
    // answered, once the transfer is over.
    struct Unsettled {
        QString part;
        QString target;
    };
    std::vector<Unsettled> m_unsettled;
    bool m_wrappingUp = false;             // the line is free, the questions are being asked
    std::optional<bool> m_replaceAnswered; // XMODEM: asked before the transfer began
    // ZMODEM.
    std::unique_ptr<ZmodemChild> m_child;
    qint64 m_relayed = 0;     // bytes that crossed the line in the file's direction
    qint64 m_relayTotal = -1; // the files' sizes when sending
    QByteArray m_childTail;   // the last bytes rz wrote, where a header may have begun
    QTimer m_overAndOut;      // rz has ended the session: the sender's "OO" is due
    std::unique_ptr<ReceiveStaging> m_staging; // rz writes here; files leave it when settled
    bool m_stopped = false;
    QString m_stopWhy;
};
