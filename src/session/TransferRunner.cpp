#include "TransferRunner.h"

#include "core/XmodemBlock.h"
#include "core/XmodemReceiver.h"
#include "core/XmodemSender.h"
#include "ReceiveStaging.h"
#include "Session.h"
#include "ZmodemChild.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace {

constexpr const char* kPartSuffix = ".part";
// rz answers the sender's end of the session (ZFIN) with its own and then waits for the
// sender's "OO" three times ten seconds. A sender that leaves it out, or whose "OO" was lost,
// would hold the end for half a minute after every byte was confirmed: once the line has
// been quiet this long after rz's ZFIN, the "OO" is said for the sender.
constexpr qint64 kOverAndOutWaitMs = 2000;

// Whether rz's output, with the end of what it wrote before, holds its ZFIN header (a hex
// header, "**", ZDLE, 'B', then the frame type 08).
bool saysFinish(QByteArray& tail, const QByteArray& bytes) {
    const QByteArray seen = tail + bytes;
    tail = seen.right(3);
    return seen.contains(QByteArrayLiteral("\x18"
                                           "B08"));
}

// Less room than this left for the user, after a failed write, is a full disk: a writer's
// last buffer did not fit.
constexpr qint64 kFullDiskBytes = 64 * 1024;

// What a failed write of the part says; a full disk by that name, as the user will look for
// room rather than at the file.
QString writeFailure(const QFile& file) {
    const QString why = file.errorString();
    if (why == qt_error_string(ENOSPC))
        return QStringLiteral("disk full: cannot write %1 (%2)").arg(file.fileName(), why);
    return QStringLiteral("cannot write %1: %2").arg(file.fileName(), why);
}

QString sizeText(qint64 size) {
    return size < 0 ? QStringLiteral("size not given") : QStringLiteral("%1 bytes").arg(size);
}

} // namespace

TransferRunner::TransferRunner(Session& session, QObject* parent)
    : QObject(parent), m_session(session) {
    clock = [] {
        using namespace std::chrono;
        return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TransferRunner::onDeadline);
    connect(&m_session, &Session::rawReceived, this, &TransferRunner::onRaw);
    m_overAndOut.setSingleShot(true);
    m_overAndOut.setInterval(int(kOverAndOutWaitMs));
    connect(&m_overAndOut, &QTimer::timeout, this, [this] {
        if (m_running && m_child)
            m_child->fromLine(QByteArrayLiteral("OO"));
    });
    connect(&m_session, &Session::linkLost, this, [this] {
        if (!m_running || m_wrappingUp)
            return;
        if (m_child) {
            m_stopped = true;
            m_stopWhy = QStringLiteral("the port was lost");
            m_child->kill();
            return; // its end settles the files
        }
        closePart(false);
        finish(false, QStringLiteral("the port was lost") +
                          (m_finalPath.isEmpty() ? QString()
                                                 : QStringLiteral("; the part "
                                                                  "received is "
                                                                  "kept as %1")
                                                       .arg(m_finalPath + kPartSuffix)));
    });
}

TransferRunner::~TransferRunner() {
    if (m_child)
        m_child->disconnect(this);
}

QString TransferRunner::kindName(TransferKind kind) {
    switch (kind) {
    case TransferKind::Xmodem:
        return QStringLiteral("XMODEM");
    case TransferKind::Xmodem1K:
        return QStringLiteral("XMODEM-1K");
    case TransferKind::Ymodem:
        return QStringLiteral("YMODEM");
    case TransferKind::Zmodem:
        return QStringLiteral("ZMODEM");
    }
    return {};
}

QString TransferRunner::zmodemProgram(bool send) {
    return QStandardPaths::findExecutable(send ? QStringLiteral("sz") : QStringLiteral("rz"));
}

QString TransferRunner::start(const TransferRequest& request) {
    if (m_running)
        return QStringLiteral("A transfer is running already.");
    if (!m_session.isOpen())
        return QStringLiteral("The port is not open.");
    // The window and a script each have a runner: one transfer at a time holds the line.
    if (m_session.isDiverted())
        return QStringLiteral("Another transfer is using the port.");
    if (request.send && request.files.isEmpty())
        return QStringLiteral("No file to send.");
    if (!request.send && request.kind == TransferKind::Xmodem && request.files.isEmpty())
        return QStringLiteral("XMODEM carries no name: choose the file to save as.");
    if (!request.send && request.kind != TransferKind::Xmodem && !QFileInfo(request.folder).isDir())
        return QStringLiteral("The folder %1 does not exist.").arg(request.folder);
    m_request = request;
    m_stopped = false;
    m_stopWhy.clear();
    m_totalBytes = 0;
    m_finalPath.clear();
    m_modified = 0;
    m_writeFailed = false;
    m_unsettled.clear();
    m_replaceAnswered.reset();
    m_child.reset();
    m_staging.reset();
    // XMODEM's file is named here: the question comes now, while no sender waits on it.
    if (!request.send && request.kind == TransferKind::Xmodem && mayReplace &&
        QFileInfo::exists(request.files.first()))
        m_replaceAnswered = mayReplace(request.files.first());
    const QString problem =
        request.kind == TransferKind::Zmodem ? startZmodem(request) : startBlocks(request);
    if (!problem.isEmpty())
        return problem;
    return {};
}

QString TransferRunner::startBlocks(const TransferRequest& request) {
    const BlockProtocol protocol = request.kind == TransferKind::Xmodem1K ? BlockProtocol::Xmodem1K
                                   : request.kind == TransferKind::Ymodem ? BlockProtocol::Ymodem
                                                                          : BlockProtocol::Xmodem;
    if (request.send) {
        std::vector<TransferFile> files;
        const QStringList paths =
            protocol == BlockProtocol::Ymodem ? request.files : request.files.mid(0, 1);
        for (const QString& path : paths) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
            const QFileInfo info(path);
            files.push_back(
                {info.fileName(), f.readAll(), -1, info.lastModified().toSecsSinceEpoch()});
            if (f.error() != QFileDevice::NoError)
                return QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
        }
        m_machine = std::make_unique<XmodemSender>(protocol, std::move(files));
        emit logged(QStringLiteral("%1 send of %2: waiting for the receiver")
                        .arg(kindName(request.kind), QFileInfo(paths.first()).fileName() +
                                                         (paths.size() > 1 ? " ..." : "")));
    } else {
        m_machine = std::make_unique<XmodemReceiver>(protocol);
        emit logged(
            QStringLiteral("%1 receive: waiting for the sender").arg(kindName(request.kind)));
    }
    m_running = true;
    m_startMs = now();
    m_session.setDiverted(true);
    pump(m_machine->begin(now()));
    return {};
}

void TransferRunner::stop(const QString& why) {
    if (!m_running || m_wrappingUp)
        return;
    m_stopped = true;
    m_stopWhy = why;
    if (m_child) {
        // The other side's ZMODEM ends on five CANs in a row; ours is ended here.
        m_session.writeRaw(XmodemBlock::cancelBytes() + XmodemBlock::cancelBytes());
        m_child->kill();
        return;
    }
    pump(m_machine->cancel(TransferFailure::CancelledByUser, why));
}

void TransferRunner::onRaw(const QByteArray& bytes) {
    if (!m_running)
        return;
    if (m_child) {
        if (m_overAndOut.isActive())
            m_overAndOut.start(); // the sender still has something to say
        m_child->fromLine(bytes);
        if (!m_request.send) {
            m_relayed += bytes.size();
            emit progressed(m_relayed, m_relayTotal, -1, -1);
        }
        return;
    }
    pump(m_machine->receive(bytes, now()));
}

void TransferRunner::onDeadline() {
    if (m_running && m_machine)
        pump(m_machine->tick(now()));
}

void TransferRunner::pump(const QByteArray& out) {
    m_session.writeRaw(out);
    for (;;) {
        const std::vector<TransferEvent> events = m_machine->takeEvents();
        if (events.empty())
            break;
        for (const TransferEvent& e : events)
            handle(e);
    }
    if (!m_running || m_wrappingUp)
        return;
    const TransferProgress p = m_machine->progress();
    emit progressed(p.bytes, p.total, p.blocks, p.retries);
    if (const auto due = m_machine->deadline())
        m_timer.start(int(std::clamp<qint64>(*due - now(), 0, 60000)));
}

void TransferRunner::handle(const TransferEvent& e) {
    using Kind = TransferEvent::Kind;
    switch (e.kind) {
    case Kind::Started:
        emit logged(QStringLiteral("Started: %1").arg(e.text));
        break;
    case Kind::FileBegin:
        if (m_request.send) {
            emit logged(QStringLiteral("File %1, %2").arg(e.file.name, sizeText(e.file.size)));
            break;
        }
        m_modified = e.file.modified;
        if (m_request.kind == TransferKind::Xmodem) {
            openPart(m_request.files.first());
        } else {
            const QString name = XmodemBlock::safeFileName(e.file.name);
            if (name.isEmpty()) {
                m_session.writeRaw(
                    m_machine->cancel(TransferFailure::LocalError,
                                      QStringLiteral("the sender's file name \"%1\" cannot be used")
                                          .arg(e.file.name)));
                break;
            }
            openPart(QDir(m_request.folder).filePath(name));
        }
        if (m_part)
            emit logged(
                QStringLiteral("Receiving %1 (%2) into %3")
                    .arg(e.file.name.isEmpty() ? QFileInfo(m_finalPath).fileName() : e.file.name,
                         sizeText(e.file.size), m_part->fileName()));
        break;
    case Kind::Data:
        m_totalBytes += e.data.size();
        if (m_part && !m_writeFailed &&
            (m_part->write(e.data) != e.data.size() || !m_part->flush())) {
            m_writeFailed = true;
            m_session.writeRaw(
                m_machine->cancel(TransferFailure::LocalError, writeFailure(*m_part)));
        }
        break;
    case Kind::Retry:
        emit logged(QStringLiteral("Retry: %1").arg(e.text));
        break;
    case Kind::FileEnd:
        if (m_request.send) {
            m_totalBytes += std::max<qint64>(e.file.size, 0);
            emit logged(QStringLiteral("File %1 sent").arg(e.file.name));
        } else if (!m_writeFailed) {
            closePart(true);
        } // else the failure that follows keeps it as a part
        break;
    case Kind::Finished: {
        QString line = finishedLine(m_totalBytes);
        if (!e.text.isEmpty())
            line += QStringLiteral("; ") + e.text;
        emit logged(line);
        finish(true, line);
        break;
    }
    case Kind::Failed: {
        const bool kept = m_part != nullptr;
        const QString part = kept ? m_part->fileName() : QString();
        closePart(false);
        QString message = e.text;
        if (kept)
            message += QStringLiteral("; the part received is kept as %1").arg(part);
        emit logged(QStringLiteral("Failed: %1").arg(message));
        finish(false, message);
        break;
    }
    }
}

bool TransferRunner::openPart(const QString& finalPath) {
    m_finalPath = finalPath;
    m_part = std::make_unique<QFile>(finalPath + kPartSuffix);
    if (m_part->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    const QString error = writeFailure(*m_part);
    m_part.reset();
    m_session.writeRaw(m_machine->cancel(TransferFailure::LocalError, error));
    return false;
}

void TransferRunner::closePart(bool complete) {
    if (!m_part)
        return;
    // The sender's time of the file, where YMODEM's block 0 gave one; the file keeps it
    // through the rename.
    if (complete && m_modified > 0 && m_part->flush() &&
        !m_part->setFileTime(QDateTime::fromSecsSinceEpoch(m_modified, Qt::UTC),
                             QFileDevice::FileModificationTime))
        emit logged(QStringLiteral("Cannot set the time of %1: %2")
                        .arg(m_part->fileName(), m_part->errorString()));
    m_part->close();
    const QString part = m_part->fileName();
    m_part.reset();
    if (!complete)
        return; // a half file keeps its suffix
    settleOrDefer(part, m_finalPath);
    m_finalPath.clear();
}

// Here the transfer may still be running: a file whose name is taken, which the user is to
// be asked about, waits as its part until the line is free.
void TransferRunner::settleOrDefer(const QString& part, const QString& target) {
    if (QFileInfo::exists(target) && mayReplace && !m_replaceAnswered) {
        m_unsettled.push_back({part, target});
        emit logged(QStringLiteral("Received %1; %2 exists already: asked once the transfer "
                                   "is over")
                        .arg(part, target));
        return;
    }
    logSaved(settle(part, target), part);
}

void TransferRunner::logSaved(const QString& saved, const QString& from) {
    if (saved.isEmpty())
        emit logged(QStringLiteral("Received, but cannot be renamed: %1").arg(from));
    else
        emit logged(QStringLiteral("Saved %1 (%2 bytes)").arg(saved).arg(QFileInfo(saved).size()));
}

// Gives a received file its final name, asking before it replaces another (unless XMODEM's
// question was answered already); a refusal keeps it beside the other under the first free
// name.
QString TransferRunner::settle(const QString& from, const QString& to) {
    QString target = to;
    if (QFileInfo::exists(to)) {
        const bool replace =
            m_replaceAnswered ? *m_replaceAnswered : (mayReplace && mayReplace(to));
        if (replace) {
            QFile::remove(to);
        } else {
            for (int n = 1; QFileInfo::exists(target); ++n)
                target = QStringLiteral("%1.%2").arg(to).arg(n);
        }
    }
    return QFile::rename(from, target) ? target : QString();
}

void TransferRunner::finish(bool ok, const QString& message) {
    m_timer.stop();
    m_overAndOut.stop();
    m_session.setDiverted(false);
    if (m_unsettled.empty()) {
        m_running = false;
        emit finished(ok, message);
        return;
    }
    // This may be the read pass that took the sender's last block: a question here would
    // hold the port's reads while the user thinks. It comes once the pass is over.
    m_wrappingUp = true;
    QTimer::singleShot(0, this, [this, ok, message] {
        for (const Unsettled& u : std::exchange(m_unsettled, {}))
            logSaved(settle(u.part, u.target), u.part);
        m_wrappingUp = false;
        m_running = false;
        emit finished(ok, message);
    });
}

QString TransferRunner::startZmodem(const TransferRequest& request) {
    const QString program = zmodemProgram(request.send);
    if (program.isEmpty())
        return QStringLiteral("ZMODEM needs %1 from lrzsz, which is not installed. "
                              "Install it with: sudo apt install lrzsz")
            .arg(request.send ? "sz" : "rz");
    QString dir;
    QStringList args;
    if (request.send) {
        for (const QString& f : request.files) {
            if (!QFileInfo(f).isReadable())
                return QStringLiteral("Cannot read %1.").arg(f);
            args << QFileInfo(f).absoluteFilePath();
        }
        dir = QFileInfo(args.first()).absolutePath();
    } else {
        // rz writes under the sender's names into a folder of its own beside the chosen
        // one: a file leaves it complete, or as NAME.part, never over another unasked.
        m_staging = std::make_unique<ReceiveStaging>(request.folder);
        if (!m_staging->isValid())
            return QStringLiteral("Cannot write into %1: %2")
                .arg(request.folder, m_staging->errorString());
        dir = m_staging->incomingPath();
    }
    m_child = std::make_unique<ZmodemChild>();
    // The progress of ZMODEM is the bytes that crossed the line its way: lrzsz tells its own
    // only as it ends.
    m_relayed = 0;
    m_relayTotal = -1;
    m_childTail.clear();
    if (request.send) {
        m_relayTotal = 0;
        for (const QString& f : args)
            m_relayTotal += QFileInfo(f).size();
    }
    connect(m_child.get(), &ZmodemChild::toLine, this, [this](const QByteArray& bytes) {
        if (!m_running)
            return;
        m_session.writeRaw(bytes);
        if (!m_request.send && saysFinish(m_childTail, bytes))
            m_overAndOut.start();
        if (m_request.send) {
            m_relayed += bytes.size();
            emit progressed(m_relayed, m_relayTotal, -1, -1);
        }
    });
    connect(m_child.get(), &ZmodemChild::ended, this, &TransferRunner::onZmodemEnded);
    m_running = true;
    m_startMs = now();
    m_session.setDiverted(true);
    emit logged(
        request.send
            ? QStringLiteral("ZMODEM send of %1 with %2")
                  .arg(QFileInfo(args.first()).fileName(), program)
            : QStringLiteral("ZMODEM receive into %1 with %2").arg(request.folder, program));
    m_child->start(program, args, dir);
    return {};
}

// The end as the log shows it: the files' bytes, the time from the start and the rate.
QString TransferRunner::finishedLine(qint64 bytes) const {
    const double seconds = std::max<qint64>(now() - m_startMs, 1) / 1000.0;
    return QStringLiteral("Finished: %1 bytes in %2 s (%3 bytes/s)")
        .arg(bytes)
        .arg(seconds, 0, 'f', 1)
        .arg(qint64(bytes / seconds));
}

void TransferRunner::onZmodemEnded(int exitCode) {
    if (!m_running)
        return;
    const bool ok = exitCode == 0 && !m_stopped;
    QStringList kept;
    // rz may die of a full disk before its complaint leaves its buffer: the disk tells, while
    // what rz wrote is still held in the staging folder and takes its room.
    const bool full =
        !ok && !m_request.send && QStorageInfo(m_request.folder).bytesAvailable() < kFullDiskBytes;
    if (m_staging) {
        for (const ReceiveStaging::Staged& f : m_staging->files()) {
            const QString target = QDir(m_request.folder).filePath(f.name);
            const QString part = target + QString::fromLatin1(kPartSuffix);
            m_totalBytes += QFileInfo(f.path).size();
            // Out of the staging folder, which goes now, as NAME.part (an older part of the
            // same name is the same file's, cut short).
            QFile::remove(part);
            if (!QFile::rename(f.path, part)) {
                emit logged(QStringLiteral("Cannot move %1 to %2").arg(f.path, part));
                continue;
            }
            if (ok && !f.removed) {
                settleOrDefer(part, target);
            } else {
                emit logged(QStringLiteral("Kept the part received as %1").arg(part));
                kept << part;
            }
        }
        m_staging.reset();
    }
    const QString program = m_request.send ? QStringLiteral("sz") : QStringLiteral("rz");
    const QString words = m_child->lastWords();
    QString message;
    if (ok) {
        message = finishedLine(m_request.send ? m_relayTotal : m_totalBytes);
        if (!words.isEmpty())
            message += QStringLiteral("; ") + words;
    } else if (m_stopped) {
        message = m_stopWhy;
    } else if (!m_request.send && (words.contains(qt_error_string(ENOSPC)) || full)) {
        // Named as the user will look for it: room on the disk, not a fault of rz.
        message = QStringLiteral("disk full: rz cannot write into %1 (%2)")
                      .arg(m_request.folder, qt_error_string(ENOSPC));
    } else if (exitCode < 0) {
        message = QStringLiteral("%1 stopped abnormally: %2").arg(program, words);
    } else {
        message =
            QStringLiteral("%1 ended with status %2: %3").arg(program).arg(exitCode).arg(words);
    }
    if (!kept.isEmpty())
        message += QStringLiteral("; the part received is kept as %1").arg(kept.join(", "));
    emit logged(ok ? message : QStringLiteral("Failed: %1").arg(message));
    finish(ok, message);
}
