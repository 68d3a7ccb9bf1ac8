/*
 * Runs a script without a window, in this order: read the script, load the stored settings with
 * writes held, and build the line request from the command-line options or else the stored state.
 * Then check and open the session's port, optionally start a log file, and run the script on a
 * ScriptRun until it ends. Everything built lives in Parts, which exec creates. One QEventLoop in
 * Parts is entered twice, first while a port is still opening and then for the script, and
 * stopBySignal ends whichever wait is under way. exec's return value is the process's exit status.
 */
#include "script/HeadlessRun.h"

#include "core/CmdHistory.h"
#include "core/CmdListStore.h"
#include "core/ExtraSettings.h"
#include "core/FrameFormat.h"
#include "core/LogFileName.h"
#include "core/MacroStore.h"
#include "core/MainSettings.h"
#include "core/MainState.h"
#include "core/NetworkPortMemory.h"
#include "script/ScriptRun.h"
#include "script/SessionScriptTarget.h"
#include "serial/LineSettings.h"
#include "session/Session.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>

#include <optional>

namespace {

// The reason passed to holdWrites on the settings and on each store that is loaded later.
constexpr const char* kReadOnly = "a run without a window writes no stored file";

// Gives the entry at position, or fallback when position is outside the list. For example, a
// stored index of -1, or one equal to items.size(), gives fallback.
QString listed(const QStringList& items, int position, const QString& fallback) {
    return position >= 0 && position < items.size() ? items[position] : fallback;
}

} // namespace

// Members are destroyed in reverse order of declaration: the loop, then the run, the target and
// the session, all before the history the session was built with.
struct HeadlessRun::Parts {
    explicit Parts(const QString& workDir) : extra(workDir) {}

    MainSettings settings;
    ExtraSettings extra;
    // The megabytes of the macro and command list files are read when a script first asks
    // for them: a run's first byte must not wait for them.
    std::optional<MacroStore> macros;
    std::optional<CmdListStore> commandLists;
    CmdHistory history; // sends of a script stay out of it; the session needs one
    std::unique_ptr<Session> session;
    std::unique_ptr<SessionScriptTarget> target;
    std::unique_ptr<ScriptRun> run;
    // Entered while a port opens and again while the script runs. stopBySignal exits it directly
    // when no script is running.
    QEventLoop loop;
};

HeadlessRun::HeadlessRun(HeadlessOptions options, std::FILE* out, std::FILE* err, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_out(out), m_err(err) {}

HeadlessRun::~HeadlessRun() = default;

// Each message gets the program's prefix and is flushed at once, so it appears even when standard
// error is buffered.
void HeadlessRun::tell(const QString& text) {
    std::fprintf(m_err, "parvelo: %s\n", qPrintable(text));
    std::fflush(m_err);
}

// Only the first signal is kept. A running script is asked to stop, and the finished handler in
// exec turns that into 128 + the number. Otherwise, once parts exist, the loop is exited with that
// status; for example, signal 15 gives 143. Before parts exist, only the number is stored.
void HeadlessRun::stopBySignal(int signalNumber) {
    if (m_signal)
        return;
    m_signal = signalNumber;
    if (m_parts && m_parts->run && m_parts->run->running())
        m_parts->run->stop();
    else if (m_parts)
        m_parts->loop.exit(128 + signalNumber);
}

int HeadlessRun::exec() {
    QFile file(m_options.scriptPath);
    // A script that cannot be read is a usage error, returned before any setting is read or port
    // touched.
    if (!file.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("cannot read the script %1: %2")
                 .arg(m_options.scriptPath, file.errorString()));
        return kUsage;
    }
    const QString source = QString::fromUtf8(file.readAll());

    m_parts = std::make_unique<Parts>(m_options.workDir);
    Parts& p = *m_parts;
    const QDir dir(m_options.workDir);
    const QString held = QString::fromLatin1(kReadOnly);
    // Read as the window reads them, messages and all; nothing is written back.
    p.settings.holdWrites(held);
    QStringList messages =
        p.settings.load(dir.filePath(QLatin1String(kCfgVexaFileName))).messages();
    if (!p.extra.problem().isEmpty())
        messages << p.extra.problem();
    for (const QString& text : messages)
        tell(text);
    // A signal that came while the settings loaded ends the run before the port is touched; for
    // example, 2 gives 130.
    if (m_signal)
        return 128 + *m_signal;

    const MainState state = readState(p.settings);
    LineRequest request;
    request.portText = m_options.port.value_or(QString());
    // A port named in the options wins. Otherwise a remembered network port is used, and failing
    // that the stored serial port.
    if (!m_options.port) {
        const QString network = NetworkPortMemory::restored(p.extra);
        request.portText = network.isEmpty() ? state.port.port : network;
    }
    // The order is: the baud from the options, else the stored baud text, else the stored index
    // looked up in the baud list. An index out of range leaves the text empty.
    request.baudText =
        m_options.baud.value_or(state.port.baudText.isEmpty()
                                    ? listed(PortLists::kBaudRates, state.port.baudIndex, QString())
                                    : state.port.baudText);
    // An out-of-range data-bits index falls back to "8", and a negative stop-bits index becomes 0.
    request.dataBitsText =
        listed(PortLists::kDataBits, state.port.dataBitsIndex, QStringLiteral("8"));
    request.stopBitsIndex = std::max(0, state.port.stopBitsIndex);
    // A parity or flow name that is missing or unknown falls back to None.
    request.parity = FrameFormat::parityFromName(
                         p.extra.value(QLatin1String(ExtraSettings::ParityKey)).toString())
                         .value_or(Parity::None);
    request.flow =
        FrameFormat::flowFromName(p.extra.value(QLatin1String(ExtraSettings::FlowKey)).toString())
            .value_or(FlowControl::None);
    // The request is checked before anything opens. A rejected request exits with kPortFailed and
    // the problem's text.
    const LineCheck check = checkLineRequest(request);
    if (check.problem != LineProblem::None) {
        tell(QStringLiteral("cannot open the port \"%1\": %2")
                 .arg(request.portText, lineProblemText(check.problem)));
        return kPortFailed;
    }

    p.session = std::make_unique<Session>(p.history);
    Session& session = *p.session;
    session.setCharset(p.extra.trafficCharset());
    session.setDeviceColours(p.extra.deviceColours());
    session.setTimeRx(m_options.timeRx.value_or(state.timeRx));
    session.setTimeStamps(state.timeStamps);
    session.setByteCounts(state.byteCounts);
    session.setFilter(Charsets::encode(p.extra.trafficCharset(), state.filter));
    session.setFilterMode(state.filterPauses ? FilterMode::StopOnMatch : FilterMode::OnlyMatching);
    // The window opens in the data mode of the macro list it shows: that list's record is
    // read alone.
    const int currentList = std::clamp(state.currentList, 1, MacroStore::kLists);
    bool listIsHex = false;
    // Read only when hex was not asked for in the options. The record for list n starts at (n − 1)
    // × MacroList::kSize, so list 3 starts at 2 × kSize. A file shorter than
    // MacroStore::kFileSize, or a record without a valid marker, leaves the mode ASCII.
    if (QFile macroFile(dir.filePath(QLatin1String(kCmdConfigFileName)));
        !m_options.hex && macroFile.open(QIODevice::ReadOnly) &&
        macroFile.size() >= MacroStore::kFileSize &&
        macroFile.seek(qint64(currentList - 1) * MacroList::kSize))
        if (const MacroList list(macroFile.read(MacroList::kSize)); list.hasValidMarker())
            listIsHex = list.isHex();
    session.setHexMode(m_options.hex || listIsHex);

    // The port, opened at once or after a network port answers.
    int opened = -1;
    // Called from either session signal. opened records the outcome (-1 while pending, 0 on
    // failure, 1 once open) and ends the wait on the loop.
    auto openEnded = [&](bool ok) {
        opened = ok ? 1 : 0;
        p.loop.exit(0);
    };
    connect(&session, &Session::linkOpened, this, [&] { openEnded(true); });
    connect(&session, &Session::openFailed, this, [&] { openEnded(false); });
    // There are three cases: open refuses at once; it opens in the background, so the loop is
    // entered until linkOpened or openFailed; or it opens at once. A signal during the wait ends
    // the run with the loop's status.
    if (!session.open(check.settings)) {
        opened = 0;
    } else if (session.isOpening()) {
        const int status = p.loop.exec();
        if (m_signal)
            return finish(status);
    } else {
        opened = 1;
    }
    if (opened != 1) {
        tell(QStringLiteral("cannot open the port %1: %2")
                 .arg(request.portText, session.linkError().text));
        return kPortFailed;
    }
    // The open handlers capture locals of exec by reference and exit the shared loop. Dropping
    // them keeps a later open signal from ending the script's wait.
    disconnect(&session, nullptr, this, nullptr);

    // A bad prefix is a usage error. The log goes to the stored log folder, or to the working
    // folder with a trailing slash when none is stored. If resolve reports the folder wrong, its
    // message is told and the run goes on with target.path.
    if (m_options.logPrefix) {
        const QString problem = LogFileNaming::checkPrefix(*m_options.logPrefix);
        if (!problem.isEmpty()) {
            tell(problem);
            return finish(kUsage);
        }
        const QString fallback = QDir(m_options.workDir).absolutePath() + QLatin1Char('/');
        const QString logDir = p.settings.LogDir().isEmpty() ? fallback : p.settings.LogDir();
        const LogFileNaming::Target target = LogFileNaming::resolve(
            logDir, fallback, *m_options.logPrefix, QDateTime::currentDateTime());
        if (target.wrongDirectory)
            tell(QString::fromLatin1(LogFileNaming::WrongDirectoryMessage));
        const QString error = session.startLogFile(target.path);
        if (!error.isEmpty()) {
            tell(error);
            return finish(kFailed);
        }
    }
    // Log write failures during the run are only told; the script keeps running.
    connect(&session, &Session::logFileFailed, this, [this](const QString& error) { tell(error); });

    // Loads a store only on its first use: it is emplaced, its writes are held, and its load
    // messages are told. Later calls return a pointer to the same store, which lives as long as
    // Parts.
    const auto loaded = [this, held](auto& store, const QString& path) {
        if (!store) {
            store.emplace();
            store->holdWrites(held);
            for (const QString& text : store->load(path).messages())
                tell(text);
        }
        return &*store;
    };
    // tail copies the stored state's tail line into its lambda, and portName is the text the
    // request opened.
    SessionScriptTarget::Sources sources{
        .macros =
            [&p, loaded, dir] {
                return loaded(p.macros, dir.filePath(QLatin1String(kCmdConfigFileName)));
            },
        .commandLists =
            [&p, loaded, dir] {
                return loaded(p.commandLists, dir.filePath(QStringLiteral("AddCmd")));
            },
        .tail = [state] { return state.tailLine; },
        .portName = request.portText,
    };
    p.target = std::make_unique<SessionScriptTarget>(session, std::move(sources));
    p.run = std::make_unique<ScriptRun>(*p.target);
    // The session's packets go straight to the run.
    connect(&session, &Session::packetReceived, p.run.get(), &ScriptRun::packetReceived);
    // Each print becomes one line on standard output in the local 8-bit encoding, flushed at once
    // so a reader on a pipe sees it without delay.
    connect(p.run.get(), &ScriptRun::printed, this, [this](const QString& text) {
        std::fprintf(m_out, "%s\n", text.toLocal8Bit().constData());
        std::fflush(m_out);
    });
    int status = 0;
    // Ended and Exited keep the script's status: 0, or exit's code. Failed prints its message and
    // gives kFailed. Stopped gives 128 + the signal when a signal stopped it, else kFailed. status
    // is a local of exec, and the loop it exits runs inside exec.
    connect(p.run.get(), &ScriptRun::finished, this, [&](const ScriptEnd& end) {
        switch (end.how) {
        case ScriptEnd::How::Ended:
        case ScriptEnd::How::Exited:
            status = end.status;
            break;
        case ScriptEnd::How::Failed:
            std::fprintf(m_err, "%s\n", qPrintable(end.message));
            status = kFailed;
            break;
        case ScriptEnd::How::Stopped:
            status = m_signal ? 128 + *m_signal : kFailed;
            break;
        }
        p.loop.exit(0);
    });
    // A device gone mid-run is told; the script's next send says so too.
    connect(&session, &Session::linkLost, this, [this, &session] {
        tell(QStringLiteral("the port was lost: %1").arg(session.linkError().text));
    });
    // Packet times count from the session's clock at this moment.
    p.run->start(source, m_options.scriptPath, session.clockMs());
    // stopBySignal cannot stop a script that had not yet started, so a signal that came during
    // setup stops it here.
    if (m_signal)
        p.run->stop();
    p.loop.exec();
    return finish(status);
}

// Closes in order: the last open packet is logged, the log file is stopped with any error told,
// and then the port is closed. status is returned unchanged.
int HeadlessRun::finish(int status) {
    Parts& p = *m_parts;
    if (p.session) {
        // What the device said last belongs in the log before it closes.
        if (p.session->isOpen())
            p.session->logOpenPacket();
        if (p.session->logFileOpen()) {
            const QString error = p.session->stopLogFile();
            if (!error.isEmpty())
                tell(error);
        }
        p.session->close();
    }
    return status;
}
