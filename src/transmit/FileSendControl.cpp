/*
 * Puts files on the port in two ways: a plain send, where FileSender hands out chunks that the
 * transmitter sends, and protocol transfers that TransferRunner runs from the button's context
 * menu. A repeating timer paces the plain send. A zero-delay single-shot timer also restarts
 * whenever the session reports bytes written, so chunks follow as fast as the port drains. The
 * same button stops whichever is running, and neither kind starts while the other runs. Closing
 * the port stops both, and backToIdle stops the timers and restores the caption.
 */
#include "transmit/FileSendControl.h"

#include "core/MainSettings.h"
#include "core/Pace.h"
#include "session/Session.h"
#include "transmit/FileSendPanel.h"
#include "transmit/Transmitter.h"
#include "ui/IModalHost.h"

#include "core/Charset.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

FileSendControl::FileSendControl(FileSendPanel& panel, MainSettings& settings, IModalHost& modal,
                                 Session& session, Transmitter& transmitter, QObject* parent)
    : QObject(parent), ui(panel), m_settings(settings), m_modal(modal), m_session(session),
      m_transmitter(transmitter), m_transfer(session) {
    m_timer.setObjectName(QStringLiteral("TimerSendFile"));
    // Each tick tries one chunk and, if it went out, starts the single-shot timer for the
    // following ones.
    m_timer.setInterval(Pace::kFileSendTickMs);
    connect(&m_timer, &QTimer::timeout, this, &FileSendControl::TimerSendFileTimer);
    // Starting this timer while it is already pending only restarts it, so several bytesWritten
    // signals in a row still lead to one run.
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &FileSendControl::sendWhileRoom);
    // The port took what waited in its buffer: the file goes on without waiting for a tick.
    connect(&m_session, &Session::bytesWritten, this, [this] {
        // Only a plain send reacts to the port draining; a protocol transfer ignores it here.
        if (m_sender.isSending())
            m_soon.start();
    });
    connect(ui.Button49, &QPushButton::clicked, this, &FileSendControl::Button49Click);

    // Each menu entry maps to a direction and a protocol. The lambdas copy both values, because
    // this table lives only during the constructor.
    const struct {
        QAction* action;
        bool send;
        TransferKind kind;
    } entries[] = {
        {ui.SendXmodem, true, TransferKind::Xmodem},
        {ui.SendXmodem1K, true, TransferKind::Xmodem1K},
        {ui.SendYmodem, true, TransferKind::Ymodem},
        {ui.SendZmodem, true, TransferKind::Zmodem},
        {ui.ReceiveXmodem, false, TransferKind::Xmodem},
        {ui.ReceiveYmodem, false, TransferKind::Ymodem},
        {ui.ReceiveZmodem, false, TransferKind::Zmodem},
    };
    for (const auto& e : entries) {
        connect(e.action, &QAction::triggered, this, [this, send = e.send, kind = e.kind] {
            send ? sendWith(kind) : receiveWith(kind);
        });
    }
    // ZMODEM is lrzsz's: where it is missing, the entry says how to get it.
    for (QAction* zmodem : {ui.SendZmodem, ui.ReceiveZmodem}) {
        // An empty program for that direction disables the entry and appends the install hint to
        // its text.
        if (TransferRunner::zmodemProgram(zmodem == ui.SendZmodem).isEmpty()) {
            zmodem->setText(zmodem->text() + QStringLiteral(" (needs lrzsz: apt install lrzsz)"));
            zmodem->setEnabled(false);
        }
    }
    // The runner calls this before a received file would overwrite an existing one, and gets back
    // whatever the modal host's ask returns.
    m_transfer.mayReplace = [this](const QString& path) {
        return m_modal.ask(
            QStringLiteral("%1 exists already. Replace it with the received file?").arg(path),
            QStringLiteral("Replace"), QStringLiteral("Keep both"));
    };
    connect(&m_transfer, &TransferRunner::logged, this, [this](const QString& line) {
        // Transfer log lines are encoded in the session's charset and passed as both arguments of
        // logLine.
        const QByteArray text =
            Charsets::encode(m_session.options().charset, QStringLiteral("[transfer] ") + line);
        m_session.logLine(text, text);
    });
    connect(&m_transfer, &TransferRunner::progressed, this, &FileSendControl::transferProgressed);
    connect(&m_transfer, &TransferRunner::finished, this, &FileSendControl::transferFinished);
}

bool FileSendControl::transferMayStart() {
    // A plain send or a running transfer blocks a new one. A closed port also requests that the
    // port be opened.
    if (m_sender.isSending() || m_transfer.isRunning())
        return false;
    if (!m_session.isOpen()) {
        emit openPortRequired();
        return false;
    }
    return true;
}

void FileSendControl::sendWith(TransferKind kind) {
    if (!transferMayStart())
        return;
    const QString dataDir = m_settings.DataDir();
    // The data directory is offered as the start folder only if it exists.
    const QString path = m_modal.chooseOpenFile(
        ui.Button49->window(), QFileInfo(dataDir).isDir() ? dataDir : QString(), QString());
    if (path.isEmpty())
        return;
    ui.FileNameMemo->clear();
    ui.FileNameMemo->appendPlainText(path);
    m_transferName = TransferRunner::kindName(kind) + QStringLiteral(" send");
    startTransfer({true, kind, {path}, {}});
}

void FileSendControl::receiveWith(TransferKind kind) {
    if (!transferMayStart())
        return;
    const QString dataDir = m_settings.DataDir();
    const QString folder =
        m_modal.chooseFolder(ui.Button49->window(), QStringLiteral("Folder for the received files"),
                             QFileInfo(dataDir).isDir() ? dataDir : QString());
    if (folder.isEmpty())
        return;
    TransferRequest request{false, kind, {}, folder};
    // XMODEM carries no file name, so the file is named from the local date and time as
    // xmodem-yyyyMMdd-HHmmss.bin in the chosen folder; YMODEM and ZMODEM get only the folder.
    if (kind == TransferKind::Xmodem)
        request.files = {QDir(folder).filePath(QDateTime::currentDateTime().toString(
            QStringLiteral("'xmodem-'yyyyMMdd-HHmmss'.bin'")))};
    ui.FileNameMemo->clear();
    ui.FileNameMemo->appendPlainText(request.files.isEmpty() ? folder : request.files.first());
    m_transferName = TransferRunner::kindName(kind) + QStringLiteral(" receive");
    startTransfer(request);
}

void FileSendControl::startTransfer(const TransferRequest& request) {
    // A non-empty result is the runner's reason for refusing. It is shown to the user, and the
    // button and label stay as they were.
    const QString refused = m_transfer.start(request);
    if (!refused.isEmpty()) {
        m_modal.showMessage(refused);
        return;
    }
    if (!m_transfer.isRunning())
        return; // it ended at once
    ui.Button49->setText(QString::fromLatin1(FileSender::SendingCaption));
    ui.SendFileLavel->setText(m_transferName + QStringLiteral(": waiting"));
}

void FileSendControl::transferProgressed(qint64 bytes, qint64 total, int blocks, int retries) {
    // ZMODEM's count is what crossed the line, framing included, for files of the total's
    // size: lrzsz tells neither its blocks nor its retries, so none are shown.
    if (blocks < 0) {
        QString text = m_transferName + QStringLiteral(": %1 bytes on the line").arg(bytes);
        if (total >= 0)
            text += QStringLiteral(", files of %1 bytes").arg(total);
        ui.SendFileLavel->setText(text);
        return;
    }
    QString text = m_transferName + QStringLiteral(": %1").arg(bytes);
    if (total >= 0)
        text += QStringLiteral("/%1").arg(total);
    text += QStringLiteral(" bytes");
    if (blocks > 0 || retries > 0)
        text += QStringLiteral(" blocks %1 retries %2").arg(blocks).arg(retries);
    ui.SendFileLavel->setText(text);
}

void FileSendControl::transferFinished(bool ok, const QString& message) {
    ui.Button49->setText(m_sender.buttonCaption());
    ui.SendFileLavel->setText(m_transferName +
                              (ok ? QStringLiteral(": done") : QStringLiteral(": failed")));
    // The user's own stop needs no message; every other end that lost the file does.
    if (!ok && !message.startsWith(QStringLiteral("stopped by the user")))
        m_modal.showMessage(m_transferName + QStringLiteral(" failed: ") + message);
}

void FileSendControl::Button49Click() {
    // While a transfer runs, a click only stops it; its end then arrives through transferFinished.
    if (m_transfer.isRunning()) {
        m_transfer.stop();
        return;
    }
    // The button stays disabled for the rest of the click, including the modal file dialog. The
    // scope guard re-enables it on every return.
    ui.Button49->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { ui.Button49->setEnabled(true); });

    if (m_sender.isSending()) {
        m_sender.stop();
        backToIdle();
        return;
    }
    const QString dataDir = m_settings.DataDir();
    const QString startDir = QFileInfo(dataDir).isDir() ? dataDir : QString();
    const QString path = m_modal.chooseOpenFile(ui.Button49->window(), startDir, QString());
    if (!path.isEmpty())
        startSending(path);
}

void FileSendControl::startSending(const QString& path) {
    ui.FileNameMemo->clear();
    ui.FileNameMemo->appendPlainText(path);

    // The sender decides the outcome from the path and whether the port is open. Only Started arms
    // both timers, and the single-shot one sends the first chunks at once.
    const FileSender::StartResult result = m_sender.start(path, m_session.isOpen());
    switch (result.status) {
    case FileSender::Start::Started:
        ui.Button49->setText(m_sender.buttonCaption());
        m_timer.start();
        m_soon.start();
        break;
    case FileSender::Start::TooLarge:
        m_modal.showMessage(QString::fromLatin1(FileSender::LargeFileMessage));
        break;
    case FileSender::Start::ReadFailed:
        m_modal.showMessage(result.error);
        break;
    case FileSender::Start::PortClosed:
        emit openPortRequired();
        break;
    }
}

void FileSendControl::TimerSendFileTimer() {
    if (step() == FileSender::Step::Send)
        m_soon.start();
}

// One chunk, when the port's queues hold less than a few milliseconds of the line: the
// progress then shows what the device has, give or take that much.
FileSender::Step FileSendControl::step() {
    // The port counts as busy while the transmitter is busy, or while the session's write queue
    // holds at least queueAhead bytes for the current baud rate.
    const qint64 queued = m_session.bytesToWrite();
    const bool busy = m_transmitter.isBusy() ||
                      queued >= FileSender::queueAhead(m_session.openSettings().baudRate);
    const FileSender::TickResult tick = m_sender.tick(m_session.isOpen(), busy);
    switch (tick.step) {
    case FileSender::Step::Finished:
        backToIdle();
        break;
    case FileSender::Step::Wait:
        break;
    case FileSender::Step::Send:
        ui.SendFileLavel->setText(tick.progress);
        m_transmitter.sendFileChunk(tick.chunkText);
        break;
    }
    return tick.step;
}

// Chunks one after another while the port has room, for a slice short enough that the
// window stays responsive (and the stop button works); then the event loop runs once and
// the file goes on. A full queue waits for the port's "bytes written" or the next tick.
void FileSendControl::sendWhileRoom() {
    // The loop ends on Wait or Finished. Only an expired slice restarts the single-shot timer;
    // after Wait, the next bytesWritten or the next tick carries on.
    QElapsedTimer slice;
    slice.start();
    while (step() == FileSender::Step::Send) {
        if (slice.elapsed() >= Pace::kFileSendSliceMs) {
            m_soon.start();
            return;
        }
    }
}

void FileSendControl::portClosed() {
    // A running transfer is stopped with this reason first. After that, a plain send in progress
    // is ended too.
    if (m_transfer.isRunning())
        m_transfer.stop(QStringLiteral("the port was closed"));
    if (!m_sender.isSending())
        return;
    // The label keeps how far the file got; it also says that it ends there, and why.
    const LinkError& error = m_session.linkError();
    // With no link error the port was closed in the ordinary way; otherwise the session's error
    // text is quoted.
    const QString why = error.kind == LinkError::Kind::None
                            ? QStringLiteral("the port was closed")
                            : QStringLiteral("the device is gone (%1)").arg(error.text);
    ui.SendFileLavel->setText(ui.SendFileLavel->text() + QStringLiteral(" - stopped: ") + why);
    m_sender.stop();
    backToIdle();
}

void FileSendControl::backToIdle() {
    // Both timers stop, so no tick or queued single-shot run sends anything after the end; the
    // caption returns to the sender's own.
    m_timer.stop();
    m_soon.stop();
    ui.Button49->setText(m_sender.buttonCaption());
}
