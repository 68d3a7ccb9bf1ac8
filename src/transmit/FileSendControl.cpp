#include "transmit/FileSendControl.h"

#include "core/MainSettings.h"
#include "core/Pace.h"
#include "session/Session.h"
#include "transmit/FileSendPanel.h"
#include "transmit/Transmitter.h"
#include "ui/IModalHost.h"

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
      m_transmitter(transmitter) {
    m_timer.setObjectName(QStringLiteral("TimerSendFile"));
    m_timer.setInterval(Pace::kFileSendTickMs);
    connect(&m_timer, &QTimer::timeout, this, &FileSendControl::TimerSendFileTimer);
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &FileSendControl::sendWhileRoom);
    // The port took what waited in its buffer: the file goes on without waiting for a tick.
    connect(&m_session, &Session::bytesWritten, this, [this] {
        if (m_sender.isSending())
            m_soon.start();
    });
    connect(ui.Button49, &QPushButton::clicked, this, &FileSendControl::Button49Click);
}

void FileSendControl::Button49Click() {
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
    if (!m_sender.isSending())
        return;
    // The label keeps how far the file got; it also says that it ends there, and why.
    const LinkError& error = m_session.linkError();
    const QString why = error.kind == LinkError::Kind::None
                            ? QStringLiteral("the port was closed")
                            : QStringLiteral("the device is gone (%1)").arg(error.text);
    ui.SendFileLavel->setText(ui.SendFileLavel->text() + QStringLiteral(" - stopped: ") + why);
    m_sender.stop();
    backToIdle();
}

void FileSendControl::backToIdle() {
    m_timer.stop();
    m_soon.stop();
    ui.Button49->setText(m_sender.buttonCaption());
}
