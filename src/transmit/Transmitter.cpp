#include "transmit/Transmitter.h"

#include "core/Charset.h"
#include "core/TerminalState.h"
#include "receive/LogViews.h"
#include "session/Session.h"
#include "ui/MainControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

Transmitter::Transmitter(MainControls& controls, TerminalState& state, Session& session,
                         LogViews& views, QObject* parent)
    : QObject(parent), ui(controls), m_state(state), m_session(session), m_views(views) {
    connect(&m_session, &Session::sent, this, &Transmitter::onSent);
    connect(&m_session, &Session::historyChanged, this, [this] {
        if (m_state.HistoryRefresh && ReadOldCmd)
            ReadOldCmd();
    });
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

void Transmitter::SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode) {
    if (m_state.SendBusy)
        return; // a timer firing inside a modal shown by a send is dropped, not queued

    if (m_views.mainWindowLines() > kMaxLinesBeforeClear ||
        m_state.RxChars > kMaxRxCharsBeforeSend) {
        m_views.clearLiveWindows();
        m_state.RxChars = 0;
    }

    m_state.SendBusy = true;
    const auto clearBusy = qScopeGuard([this] { m_state.SendBusy = false; });

    // Checksums in the tail are always those of the console line in the window's data
    // mode, whichever command goes out (a macro, a file line, a command list row).
    const Session::ChecksumSource checksum{encode(ui.MainStrCmd->text()), m_state.HexMode};
    const bool recordHistory = !m_state.CmdListOpen && !m_state.FileSending;
    if (m_session.send(command, tail, hexMode, checksum, recordHistory) ==
            Session::SendResult::NotOpen &&
        showOpenPortError)
        showOpenPortError();
}

void Transmitter::onSent(const QByteArray& logLine, bool hexMode) {
    ui.LSend->setText(QStringLiteral("Send: %1").arg(m_session.txPackets()));
    ui.StaticText3->setText(m_session.byteCounters());
    if (m_state.SentLogOpen && WriteLogSendData)
        WriteLogSendData(logLine, hexMode);
}
