/*
 * Runs one script in a QJSEngine on the script's thread. A prelude installs the script's global
 * functions over a ScriptApi and returns a dispatcher that hands each packet to the onPacket
 * handlers. Every call that acts on the port goes to the port's thread through onTarget and blocks
 * until it is answered or stopped. Packets are decoded into m_received, where expect searches, and
 * handed to the handlers whenever the worker pumps. Exits, stops and handler errors are gathered
 * into the ScriptEnd that run emits.
 */
#include "script/ScriptWorker.h"

#include "script/ScriptApi.h"

#include <QJSEngine>
#include <QRegularExpression>

namespace {

// The functions a script calls, over the api object. Packets reach the handlers through
// the function it returns.
const char* const kPrelude = R"JS((function (api, g) {
    var handlers = [];
    var tailOf = function (tail) { return tail === undefined ? undefined : String(tail); };
    g.send = function (text, tail) { api.send(String(text), tailOf(tail), undefined); };
    g.sendHex = function (text, tail) { api.send(String(text), tailOf(tail), true); };
    g.expect = function (pattern, timeoutMs) { return api.expect(pattern, timeoutMs); };
    g.wait = function (ms) { api.wait(Number(ms)); };
    g.print = function () { api.print(Array.prototype.map.call(arguments, String).join(" ")); };
    g.exit = function (code) { api.exit(code === undefined ? 0 : Number(code) | 0); };
    g.onPacket = function (handler) {
        if (typeof handler !== "function")
            throw new TypeError("onPacket: a function is needed");
        handlers.push(handler);
        api.listen();
    };
    g.sendFile = function (path, protocol) { api.transfer(true, String(path), protocol === undefined ? "ymodem" : String(protocol)); };
    g.receiveFile = function (target, protocol) { api.transfer(false, String(target), protocol === undefined ? "ymodem" : String(protocol)); };
    g.macro = function (list, button) { api.macro(Number(list), Number(button)); };
    g.commandList = function (number) { api.commandList(Number(number)); };
    g.port = Object.freeze({
        get name() { return api.port().name; },
        get baud() { return api.port().baud; },
        get open() { return api.port().open; },
        get dtr() { return api.port().dtr; },
        set dtr(on) { api.setDtr(!!on); },
        get rts() { return api.port().rts; },
        set rts(on) { api.setRts(!!on); },
        sendBreak: function () { api.sendBreak(); }
    });
    return function (text, buffer, time) {
        var packet = { text: text, bytes: new Uint8Array(buffer), time: time };
        for (var i = 0; i < handlers.length; ++i)
            handlers[i](packet);
    };
}))JS";

// Backslashes are escaped first so that the backslashes added for quotes, CR and LF are not
// doubled. For example, OK followed by CR LF shows as "OK\r\n".
QString quoted(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace

ScriptWorker::ScriptWorker(std::shared_ptr<ScriptBridge> bridge, QObject* home,
                           ScriptTarget* target, QString source, QString fileName)
    : m_bridge(std::move(bridge)), m_home(home), m_target(target), m_source(std::move(source)),
      m_fileName(std::move(fileName)) {}

ScriptWorker::~ScriptWorker() = default;

// Queues fn to m_home's thread and blocks until its call number is answered. The result is shared,
// since the queued lambda may still run after a stop has woken this thread. Returns none when
// stopped first, and callers then return without raising an error.
template <typename R> std::optional<R> ScriptWorker::onTarget(std::function<R(ScriptTarget&)> fn) {
    auto result = std::make_shared<std::optional<R>>();
    const quint64 call = m_bridge->newCall();
    QMetaObject::invokeMethod(
        m_home,
        [target = m_target, fn = std::move(fn), result, bridge = m_bridge, call] {
            *result = fn(*target);
            bridge->answered(call);
        },
        Qt::QueuedConnection);
    if (!m_bridge->waitForAnswer(call))
        return std::nullopt;
    return std::move(*result);
}

void ScriptWorker::run() {
    QJSEngine engine;
    m_engine = &engine;
    ScriptApi api(*this);
    // From here on a stop interrupts this engine.
    m_bridge->setEngine(&engine);

    ScriptEnd end;
    const QJSValue prelude = engine.evaluate(QString::fromLatin1(kPrelude));
    // The prelude's function takes the api object and the global object and returns the
    // dispatcher; it returns an error value instead if the prelude threw.
    m_dispatch = prelude.call({engine.newQObject(&api), engine.globalObject()});
    // The api object belongs to this frame, not to the engine's collector.
    QJSEngine::setObjectOwnership(&api, QJSEngine::CppOwnership);
    // A prelude error fails the run before the script's source is evaluated.
    if (m_dispatch.isError()) {
        end = {ScriptEnd::How::Failed, 1, m_dispatch.toString()};
    } else {
        // m_inScript tells serveUntil whether a handler's error can still be thrown into running
        // script code.
        m_inScript = true;
        // Lines count from 1 in m_fileName, the file name that located looks for in stack frames.
        end = endOf(engine.evaluate(m_source, m_fileName, 1));
        m_inScript = false;
        // Handlers keep a script alive, as listeners do: it serves packets until it exits
        // or is stopped.
        if (end.how == ScriptEnd::How::Ended && m_listening) {
            serveUntil(std::nullopt);
            // A handler error comes first, then an exit, then a stop; serving that ends otherwise
            // keeps the Ended result.
            if (m_handlerFailed)
                end = endOf(m_handlerError);
            else if (m_exiting)
                end = {ScriptEnd::How::Exited, m_exitCode, {}};
            else if (m_bridge->stopped())
                end = {ScriptEnd::How::Stopped, 0, {}};
        }
    }
    // Cleared before the engine in this frame is destroyed. setEngine(nullptr) keeps a later stop
    // from interrupting a destroyed engine.
    m_dispatch = QJSValue();
    m_bridge->setEngine(nullptr);
    m_engine = nullptr;
    emit finished(end);
}

// An exit wins over a stop, and both win over an error in the result: the interruption they cause
// can leave an error there that must not count as a failure.
ScriptEnd ScriptWorker::endOf(const QJSValue& result) {
    if (m_exiting)
        return {ScriptEnd::How::Exited, m_exitCode, {}};
    if (m_bridge->stopped())
        return {ScriptEnd::How::Stopped, 0, {}};
    if (result.isError())
        return {ScriptEnd::How::Failed, 1, located(result)};
    return {};
}

// The line of the script where the error came from: the first frame of its stack in the
// script's own file (an error raised by one of the script's functions is made inside
// the prelude, which has no file), else the line the error object names.
QString ScriptWorker::located(const QJSValue& error) const {
    int line = 0;
    const QStringList frames =
        error.property(QStringLiteral("stack")).toString().split(QLatin1Char('\n'));
    for (const QString& frame : frames) {
        QString place = frame.section(QLatin1Char('@'), -1);
        if (place.startsWith(QLatin1String("file:")))
            place.remove(0, 5);
        const QString file = place.section(QLatin1Char(':'), 0, -2);
        if (file.isEmpty())
            continue;
        line = place.section(QLatin1Char(':'), -1).toInt();
        break;
    }
    // Falls back to lineNumber when no frame names a file. With no line at all, only the file name
    // is prefixed.
    if (line <= 0)
        line = error.property(QStringLiteral("lineNumber")).toInt();
    const QString where = line > 0 ? QStringLiteral("%1:%2: ").arg(m_fileName).arg(line)
                                   : m_fileName + QStringLiteral(": ");
    return where + error.toString();
}

// The error takes effect once this C++ call returns into the script, which may catch it.
void ScriptWorker::fail(const QString& message) {
    m_engine->throwError(QJSValue::GenericError, message);
}

void ScriptWorker::pump() {
    // All queued packets are taken under one lock. The decoder is switched only when a packet's
    // charset differs. Every packet's text goes into m_received, whether or not handlers listen.
    for (ScriptPacket& packet : m_bridge->takePackets()) {
        if (m_decoder.charset() != packet.charset)
            m_decoder.setCharset(packet.charset);
        const QString text = m_decoder.decode(packet.bytes);
        m_received.append(text);
        // After a handler failed the rest still reach expect, not the handlers.
        if (!m_listening || m_handlerFailed)
            continue;
        // The engine turns the bytes into a buffer that the prelude wraps in a Uint8Array; the
        // time is in ms since the script started.
        const QJSValue result =
            m_dispatch.call({QJSValue(text), m_engine->toScriptValue(packet.bytes),
                             QJSValue(double(packet.timeMs))});
        // An error caused by exit or a stop inside a handler is not a handler failure. Only the
        // first real error is kept.
        if (result.isError() && !m_exiting && !m_bridge->stopped()) {
            m_handlerFailed = true;
            m_handlerError = result;
        }
    }
}

// Returns true when the current wait must end. A pending handler error is cleared as it is thrown,
// so if the script catches it, the next wait goes on normally.
bool ScriptWorker::ended() {
    if (m_exiting || m_bridge->stopped())
        return true;
    if (!m_handlerFailed)
        return false;
    // The handler's error goes on from the function the script is in, which may catch it;
    // the handlers serve on after that.
    if (m_engine->isInterrupted())
        return true;
    m_handlerFailed = false;
    m_engine->throwError(m_handlerError);
    return true;
}

// Pumps and sleeps until the deadline and then returns true; it returns false earlier on an exit,
// a stop or a handler error. With no deadline it returns only false. Outside the script's code, a
// handler error just ends serving, and run reports it.
bool ScriptWorker::serveUntil(std::optional<ScriptBridge::Clock::time_point> deadline) {
    for (;;) {
        pump();
        if (m_handlerFailed && !m_inScript)
            return false;
        if (ended())
            return false;
        // Checked after pumping, so packets that arrived by the deadline are still served.
        if (deadline && ScriptBridge::Clock::now() >= *deadline)
            return true;
        m_bridge->waitForPackets(deadline);
    }
}

void ScriptWorker::send(const QString& text, const std::optional<QString>& tail,
                        std::optional<bool> hex) {
    const auto error = onTarget<QString>(
        [text, tail, hex](ScriptTarget& target) { return target.send(text, tail, hex); });
    // An empty answer means sent. No answer means the run was stopped, which ends the script
    // without an error here.
    if (error && !error->isEmpty())
        fail(QStringLiteral("send: ") + *error);
}

// A RegExp pattern is matched as a regular expression, and any other value as its string. For
// example, a timeout of 2000 waiting for OK fails with "expect: timed out after 2000 ms waiting
// for "OK"". On exit or stop it returns undefined.
QJSValue ScriptWorker::expect(const QJSValue& pattern, int timeoutMs) {
    const bool isRegExp = pattern.isRegExp();
    const QRegularExpression expression =
        isRegExp ? pattern.toVariant().toRegularExpression() : QRegularExpression();
    const QString literal = isRegExp ? QString() : pattern.toString();
    // Fixed once, so packets that do not match never push the time-out further away.
    const auto deadline = ScriptBridge::Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pump();
        if (ended())
            return {};
        // Searched after every pump, over all text received so far.
        const std::optional<QString> found =
            isRegExp ? m_received.take(expression) : m_received.take(literal);
        if (found)
            return QJSValue(*found);
        if (ScriptBridge::Clock::now() >= deadline) {
            fail(QStringLiteral("expect: timed out after %1 ms waiting for %2")
                     .arg(timeoutMs)
                     .arg(isRegExp ? pattern.toString() : quoted(literal)));
            return {};
        }
        m_bridge->waitForPackets(deadline);
    }
}

void ScriptWorker::wait(int ms) {
    // A time of 0 (ScriptApi turns negative times into 0) returns after a single pump.
    serveUntil(ScriptBridge::Clock::now() + std::chrono::milliseconds(ms));
}

void ScriptWorker::exit(int code) {
    // endOf, ended and run read this flag, so the interruption that follows is reported as Exited
    // with this code.
    m_exiting = true;
    m_exitCode = code;
    // The script ends here: nothing after exit() runs, not even a finally block's code.
    m_engine->setInterrupted(true);
}

void ScriptWorker::macro(int list, int button) {
    // The macro is looked up and sent in one trip to the port's thread; an unknown macro's reason
    // comes back as the error.
    const auto error = onTarget<QString>([list, button](ScriptTarget& target) {
        QString why;
        const auto command = target.macro(list, button, why);
        if (!command)
            return why;
        return target.send(command->command, command->tail, command->hex);
    });
    if (error && !error->isEmpty())
        fail(QStringLiteral("macro: ") + *error);
}

void ScriptWorker::commandList(int number) {
    using Rows = std::pair<std::optional<QList<ScriptCommand>>, QString>;
    // The pair carries the rows, or the reason there are none, back from the port's thread.
    const auto rows = onTarget<Rows>([number](ScriptTarget& target) {
        QString why;
        auto list = target.commandList(number, why);
        return Rows{std::move(list), why};
    });
    // Stopped before the answer came: nothing more is sent.
    if (!rows)
        return;
    if (!rows->first) {
        fail(QStringLiteral("commandList: ") + rows->second);
        return;
    }
    // Each row goes out and its pause runs before the next, as an automatic run sends them;
    // packets are served meanwhile.
    for (const ScriptCommand& row : *rows->first) {
        const auto error = onTarget<QString>(
            [row](ScriptTarget& target) { return target.send(row.command, row.tail, row.hex); });
        if (!error)
            return;
        if (!error->isEmpty()) {
            fail(QStringLiteral("commandList: ") + *error);
            return;
        }
        // Negative pauses count as 0. A pause cut short by exit, stop or a handler error leaves
        // the remaining rows unsent.
        if (!serveUntil(ScriptBridge::Clock::now() +
                        std::chrono::milliseconds(std::max(0, row.pauseMs))))
            return;
    }
}

// When stopped first, the returned object is empty, so the prelude's getters read undefined.
QJSValue ScriptWorker::port() {
    const auto state =
        onTarget<ScriptPortState>([](ScriptTarget& target) { return target.port(); });
    QJSValue out = m_engine->newObject();
    if (!state)
        return out;
    out.setProperty(QStringLiteral("name"), state->name);
    out.setProperty(QStringLiteral("baud"), state->baud);
    out.setProperty(QStringLiteral("open"), state->open);
    out.setProperty(QStringLiteral("dtr"), state->dtr);
    out.setProperty(QStringLiteral("rts"), state->rts);
    return out;
}

void ScriptWorker::setLine(bool dtr, bool on) {
    const auto error = onTarget<QString>(
        [dtr, on](ScriptTarget& target) { return dtr ? target.setDtr(on) : target.setRts(on); });
    if (error && !error->isEmpty())
        fail(QStringLiteral("port.%1: ").arg(dtr ? "dtr" : "rts") + *error);
}

void ScriptWorker::sendBreak() {
    const auto error = onTarget<QString>([](ScriptTarget& target) { return target.sendBreak(); });
    if (error && !error->isEmpty())
        fail(QStringLiteral("port.sendBreak: ") + *error);
}

void ScriptWorker::transfer(bool send, const QString& path, const QString& protocol) {
    const char* name = send ? "sendFile" : "receiveFile";
    static const QList<std::pair<QString, TransferKind>> kinds = {
        {QStringLiteral("xmodem"), TransferKind::Xmodem},
        {QStringLiteral("xmodem-1k"), TransferKind::Xmodem1K},
        {QStringLiteral("ymodem"), TransferKind::Ymodem},
        {QStringLiteral("zmodem"), TransferKind::Zmodem},
    };
    std::optional<TransferKind> kind;
    // Matched without regard to case, so "YMODEM" and "ymodem" both select Ymodem.
    for (const auto& [text, k] : kinds)
        if (text.compare(protocol, Qt::CaseInsensitive) == 0)
            kind = k;
    if (!kind) {
        fail(QStringLiteral("%1: no protocol \"%2\" (xmodem, xmodem-1k, ymodem or zmodem)")
                 .arg(QLatin1String(name), protocol));
        return;
    }
    TransferRequest request;
    request.send = send;
    // A receiver takes 128- and 1024-byte blocks alike: XMODEM-1K is a sender's choice.
    request.kind = !send && *kind == TransferKind::Xmodem1K ? TransferKind::Xmodem : *kind;
    // Received with YMODEM or ZMODEM, the files keep the sender's names in the folder.
    if (send || request.kind == TransferKind::Xmodem)
        request.files = {path};
    else
        request.folder = path;
    // Stopped before the answer came: the transfer may or may not have started, and nothing more
    // is done here.
    const auto refused = onTarget<QString>(
        [request](ScriptTarget& target) { return target.startTransfer(request); });
    if (!refused)
        return;
    if (!refused->isEmpty()) {
        fail(QStringLiteral("%1: %2").arg(QLatin1String(name), *refused));
        return;
    }
    // The transfer runs on the port's thread; its end is looked for a few times a second.
    const auto stopIt = [this] {
        // The transfer must not outlive the script that asked for it.
        QMetaObject::invokeMethod(
            m_home, [target = m_target] { target->stopTransfer(); }, Qt::QueuedConnection);
    };
    // Polls the transfer's end every 50 ms while serving packets in between. When a stop, an exit
    // or a handler error cuts the wait short, the transfer is stopped on the port's thread before
    // returning.
    for (;;) {
        const auto end = onTarget<std::optional<ScriptTarget::TransferEnd>>(
            [](ScriptTarget& target) { return target.transferEnded(); });
        if (!end) {
            stopIt();
            return;
        }
        if (*end) {
            // A failed transfer raises its message in the script; a successful one just returns.
            if (!(*end)->ok)
                fail(QStringLiteral("%1: %2").arg(QLatin1String(name), (*end)->message));
            return;
        }
        if (!serveUntil(ScriptBridge::Clock::now() + std::chrono::milliseconds(50))) {
            stopIt();
            return;
        }
    }
}
