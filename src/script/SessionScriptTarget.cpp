/*
 * Carries out a script's requests on a Session: sends, DTR, RTS and break, the port's state,
 * stored macros and command lists, and file transfers. Each request either returns an error text
 * that is empty on success, or returns an optional that is empty when it fails, with the reason
 * put in the error out-parameter; either way the caller gets words it can hand on to the script.
 * Sends are refused while the session is diverted. Transfers go through a TransferRunner made once
 * and kept. startTransfer clears the last end, and only the runner's finished signal fills it
 * again, so transferEnded reports an end only after the latest start.
 */
#include "script/SessionScriptTarget.h"

#include "core/CmdListStore.h"
#include "core/MacroStore.h"
#include "serial/LineSettings.h"
#include "session/Session.h"

namespace {
// Shared by send and lineRefused, so a closed port is reported in the same words everywhere.
constexpr const char* kNotOpen = "the port is not open";
}

SessionScriptTarget::SessionScriptTarget(Session& session, Sources sources)
    : m_session(session), m_sources(std::move(sources)) {}

SessionScriptTarget::~SessionScriptTarget() = default;

QString SessionScriptTarget::send(const QString& command, const std::optional<QString>& tail,
                                  std::optional<bool> hex) {
    // Checked first, before anything is encoded, so a script's bytes never reach the port while
    // the session is diverted.
    if (m_session.isDiverted())
        return QStringLiteral("a file transfer is using the port");
    const Charset charset = m_session.options().charset;
    // A hex flag given by the script overrides the session's hex mode; when the script gives none,
    // the session's setting holds.
    const bool hexMode = hex.value_or(m_session.options().hexMode);
    // The tail falls back in order: the script's own, then the tail line from the sources, then an
    // empty tail when no source is set. A tail passed as an empty string still counts as given, so
    // it keeps the tail line out.
    const QString tailText = tail ? *tail : (m_sources.tail ? m_sources.tail() : QString());
    const QByteArray encoded = Charsets::encode(charset, command);
    // Checksums in a tail are those of the command itself, as the console line's are of
    // the line being sent.
    const Session::SendRequest request{
        .command = encoded,
        .tail = Charsets::encode(charset, tailText),
        .hexMode = hexMode,
        .checksum = {encoded, hexMode},
    };
    // NothingToSend is not an error for a script: it gets the same empty result as Sent.
    switch (m_session.send(request)) {
    case Session::SendResult::NotOpen:
        return QString::fromLatin1(kNotOpen);
    case Session::SendResult::NothingToSend:
    case Session::SendResult::Sent:
        break;
    }
    return {};
}

// A closed port wins over any refusal reason. Otherwise the session's own reason is used, or a
// generic one when it has none, and what was asked is put in front, e.g. "DTR: the port refused
// it".
QString SessionScriptTarget::lineRefused(const char* what) const {
    if (!m_session.isOpen())
        return QString::fromLatin1(kNotOpen);
    const QString why = m_session.lineControlRefusal();
    return QStringLiteral("%1: %2").arg(
        QLatin1String(what), why.isEmpty() ? QStringLiteral("the port refused it") : why);
}

// The && stops early, so a closed port never reaches setDataTerminalReady and lineRefused reports
// it as not open; setRts and sendBreak work the same way.
QString SessionScriptTarget::setDtr(bool on) {
    return m_session.isOpen() && m_session.setDataTerminalReady(on) ? QString()
                                                                    : lineRefused("DTR");
}

QString SessionScriptTarget::setRts(bool on) {
    return m_session.isOpen() && m_session.setRequestToSend(on) ? QString() : lineRefused("RTS");
}

QString SessionScriptTarget::sendBreak() {
    return m_session.isOpen() && m_session.sendBreak() ? QString() : lineRefused("break");
}

// The name the user gave wins; an empty portName falls back to the device path. Path and baud come
// from openSettings even while the port is closed.
ScriptPortState SessionScriptTarget::port() const {
    const LineSettings& line = m_session.openSettings();
    return {m_session.isOpen(), m_sources.portName.isEmpty() ? line.devicePath : m_sources.portName,
            line.baudRate, m_session.dataTerminalReady(), m_session.requestToSend()};
}

Charset SessionScriptTarget::charset() const {
    return m_session.options().charset;
}

std::optional<ScriptCommand> SessionScriptTarget::macro(int list, int button,
                                                        QString& error) const {
    // A missing source function and one that returns null fail the same way.
    const MacroStore* store = m_sources.macros ? m_sources.macros() : nullptr;
    if (!store) {
        error = QStringLiteral("the macros are not loaded");
        return std::nullopt;
    }
    // Lists and buttons are counted from 1, and both bounds are checked before the store is asked,
    // so store->list only ever sees 1..kLists.
    if (list < 1 || list > MacroStore::kLists || button < 1 || button > MacroList::kMacros) {
        error = QStringLiteral("there is no macro %1 in list %2 (lists 1..%3, macros 1..%4)")
                    .arg(button)
                    .arg(list)
                    .arg(MacroStore::kLists)
                    .arg(MacroList::kMacros);
        return std::nullopt;
    }
    const MacroList& macros = store->list(list);
    // The text comes from the button, while the tail and hex flag come from the list as a whole.
    return ScriptCommand{macros.CmdData(button), macros.Tail(), macros.isHex()};
}

std::optional<QList<ScriptCommand>> SessionScriptTarget::commandList(int number,
                                                                     QString& error) const {
    const CmdListStore* store = m_sources.commandLists ? m_sources.commandLists() : nullptr;
    if (!store) {
        error = QStringLiteral("the command lists are not loaded");
        return std::nullopt;
    }
    if (number < 1 || number > CmdListStore::ListCount) {
        error = QStringLiteral("there is no command list %1 (lists 1..%2)")
                    .arg(number)
                    .arg(CmdListStore::ListCount);
        return std::nullopt;
    }
    const CmdList& list = store->list(number);
    QList<ScriptCommand> rows;
    // Only enabled rows are kept, in row order and each with its pause. Disabled rows are dropped
    // rather than left as gaps, so a list where every row is disabled gives an empty list, not an
    // error.
    for (int row = 1; row <= CmdList::RowCount; ++row) {
        const CmdEntry& entry = list.entry(row);
        if (entry.Enabled())
            rows.append({entry.CmdText(), entry.Tail(), list.isHex(), entry.PauseMs()});
    }
    return rows;
}

QString SessionScriptTarget::startTransfer(const TransferRequest& request) {
    // Made on the first transfer and reused after that. The connections below are made only here,
    // so each is made once.
    if (!m_transfer) {
        m_transfer = std::make_unique<TransferRunner>(m_session);
        Session* session = &m_session;
        m_transfer->clock = [session] { return session->clockMs(); };
        // One line per event in the log, as the window's transfers write them.
        QObject::connect(m_transfer.get(), &TransferRunner::logged, m_transfer.get(),
                         [session](const QString& line) {
                             const QByteArray text = Charsets::encode(
                                 session->options().charset, QStringLiteral("[transfer] ") + line);
                             session->logLine(text, text);
                         });
        // The runner is the connection's context, and this object owns the runner, so the capture
        // of this cannot outlive the object.
        QObject::connect(m_transfer.get(), &TransferRunner::finished, m_transfer.get(),
                         [this](bool ok, const QString& message) {
                             m_transferEnd = TransferEnd{ok, message};
                         });
    }
    // Cleared before starting, so an end left from an earlier transfer is not taken for this
    // one's.
    m_transferEnd.reset();
    return m_transfer->start(request);
}

std::optional<ScriptTarget::TransferEnd> SessionScriptTarget::transferEnded() const {
    return m_transferEnd;
}

// With no runner made yet, or none running, nothing happens.
void SessionScriptTarget::stopTransfer() {
    if (m_transfer && m_transfer->isRunning())
        m_transfer->stop(QStringLiteral("the script was stopped"));
}
