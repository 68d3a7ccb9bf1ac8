#include "transmit/Transmitter.h"

#include "core/Charset.h"
#include "core/CodePage.h"
#include "receive/LogViews.h"
#include "session/Session.h"

#include <QScopeGuard>

Transmitter::Transmitter(Session& session, LogViews& views, QObject* parent)
    : QObject(parent), m_session(session), m_views(views) {
    connect(&m_session, &Session::sent, this, &Transmitter::onSent);
    connect(&m_session, &Session::historyChanged, this, &Transmitter::historyChanged);
}

bool Transmitter::hexMode() const {
    return m_session.options().hexMode;
}

bool Transmitter::portIsOpen() const {
    return m_session.isOpen();
}

QByteArray Transmitter::encode(const QString& text) const {
    return Charsets::encode(m_session.options().charset, text);
}

QString Transmitter::decode(const QByteArray& bytes) const {
    return Charsets::decode(m_session.options().charset, bytes);
}

void Transmitter::sendBytes(const QByteArray& command, const QByteArray& tail, bool hexMode) {
    send(command, tail, hexMode, m_cmdListOpen ? History::Skip : History::Record);
}

void Transmitter::sendText(const QString& command, const QString& tail, bool hexMode) {
    send(encode(command), encode(tail), hexMode, m_cmdListOpen ? History::Skip : History::Record,
         command);
}

void Transmitter::sendFileChunk(const QByteArray& chunkText) {
    send(chunkText, QByteArray(), true, History::Skip);
}

void Transmitter::send(const QByteArray& command, const QByteArray& tail, bool sendHex,
                       History history, const QString& typed) {
    if (m_busy)
        return; // a timer firing inside a modal shown by a send is dropped, not queued

    m_views.makeRoomForSend();

    m_busy = true;
    const auto clearBusy = qScopeGuard([this] { m_busy = false; });

    // Checksums in the tail are always those of the console line in the window's data
    // mode, whichever command goes out (a macro, a file line, a command list row).
    const Session::SendRequest request{
        .command = command,
        .tail = tail,
        .hexMode = sendHex,
        .checksum = {encode(m_checksumText), hexMode()},
        .recordHistory = history == History::Record,
        .typed = typed,
    };
    if (m_session.send(request) == Session::SendResult::NotOpen)
        emit openPortRequired();
}

void Transmitter::onSent(const QByteArray& logLine, bool hexMode) {
    emit lineSent(logLine, hexMode);
}
