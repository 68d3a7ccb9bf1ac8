/*
 * Defines the program's command-line options and turns an argument list into StartOptions or a
 * usage message. Qt's own options are stripped first, so the parser, which knows only this
 * program's options, does not refuse them. Each value is then checked in turn, and the first bad
 * one ends parsing with its message; the options after it are left unread and at their defaults.
 */
#include "app/StartOptions.h"

#include "core/PacketAssembler.h"

namespace {

// The baud box turns a text of eight characters or more into 1200 baud; an option that
// asked for such a rate would not get it.
constexpr int kMaxBaudDigits = 7;

// Qt's own options, which the application object takes from the command line itself.
const QStringList kQtOptionsWithValue = {QStringLiteral("platform"),
                                         QStringLiteral("platformpluginpath"),
                                         QStringLiteral("platformtheme"),
                                         QStringLiteral("plugin"),
                                         QStringLiteral("qwindowgeometry"),
                                         QStringLiteral("qwindowtitle"),
                                         QStringLiteral("qwindowicon"),
                                         QStringLiteral("style"),
                                         QStringLiteral("stylesheet"),
                                         QStringLiteral("display"),
                                         QStringLiteral("geometry"),
                                         QStringLiteral("session"),
                                         QStringLiteral("name"),
                                         QStringLiteral("title"),
                                         QStringLiteral("visual")};
// Qt options that take no value, so each is dropped as a single argument.
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("nograb"),
                              QStringLiteral("dograb"), QStringLiteral("sync"),
                              QStringLiteral("widgetcount")};

// Element 0, the program name, is always kept. Only the single-dash form is matched: "-style
// fusion" drops two arguments, "-style=fusion" one, and "--style" is left for the parser, which
// refuses it as unknown.
QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const bool singleDash =
            a.size() > 1 && a.startsWith(QLatin1Char('-')) && !a.startsWith(QStringLiteral("--"));
        // The name without its dash and without any "=value": "-platform=xcb" gives "platform".
        const QString name = a.mid(1).section(QLatin1Char('='), 0, 0);
        if (i > 0 && singleDash && kQtOptionsWithValue.contains(name)) {
            // When such an option is the last argument, the skipped value is past the end and the
            // loop simply stops.
            if (!a.contains(QLatin1Char('=')))
                ++i; // its value
            continue;
        }
        if (i > 0 && singleDash && kQtFlags.contains(name))
            continue;
        kept << a;
    }
    return kept;
}

} // namespace

StartOptionParser::StartOptionParser()
    : m_workDir(QStringLiteral("workdir"),
                QStringLiteral("Directory of the stored files (macros, history, settings)."),
                QStringLiteral("DIR")),
      m_port(QStringLiteral("port"),
             QStringLiteral(
                 "Port name (ttyUSB0), device path, or rfc2217://HOST:PORT or tcp://HOST:PORT."),
             QStringLiteral("NAME")),
      m_baud(QStringLiteral("baud"), QStringLiteral("Baud rate."), QStringLiteral("N")),
      m_connect(QStringLiteral("connect"), QStringLiteral("Connect at start.")),
      m_log(QStringLiteral("log"),
            QStringLiteral("Start a log file at start, named as \"Start\" names it."),
            QStringLiteral("PREFIX")),
      m_timerx(QStringLiteral("timerx"), QStringLiteral("Receive time-out in ms."),
               QStringLiteral("MS")),
      m_hex(QStringLiteral("hex"), QStringLiteral("HEX data mode.")),
      m_plot(QStringLiteral("plot"), QStringLiteral("Open the plot window at start.")),
      m_script(QStringLiteral("script"),
               QStringLiteral("Run the script without a window and exit with its status."),
               QStringLiteral("FILE")),
      m_bench(QStringLiteral("bench"), QStringLiteral("Report measurements for the benchmarks.")) {
    m_parser.setApplicationDescription(
        QStringLiteral("Terminal for one serial port.\n"
                       "--port, --baud, --connect, --log, --timerx and --hex are applied over the "
                       "stored settings for this run; the stored settings keep their values."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    // Accepted on the command line but not listed by --help.
    m_bench.setFlags(QCommandLineOption::HiddenFromHelp);
    m_parser.addOptions(
        {m_workDir, m_port, m_baud, m_connect, m_log, m_timerx, m_hex, m_plot, m_script, m_bench});
}

StartOptionsParse StartOptionParser::parse(const QStringList& arguments) {
    StartOptionsParse result;
    // Unknown options and a missing value come back as the parser's own error text.
    if (!m_parser.parse(withoutQtOptions(arguments))) {
        result.error = m_parser.errorText();
        return result;
    }
    // Any bare word is refused, e.g. "ttyUSB0" given without --port.
    if (!m_parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("unexpected argument '%1' (every option starts with --)")
                           .arg(m_parser.positionalArguments().first());
        return result;
    }
    StartOptions& o = result.options;
    // Without --workdir this is an empty string.
    o.workDir = m_parser.value(m_workDir);
    if (m_parser.isSet(m_port))
        o.port = m_parser.value(m_port);
    if (m_parser.isSet(m_baud)) {
        const QString text = m_parser.value(m_baud);
        bool ok = false;
        // Base 10, so "0x2580" or "9600.0" fails. Only the check uses the number; the text is what
        // gets stored.
        const int baud = text.toInt(&ok, 10);
        // The length check follows the baud box: "12345678" parses but has eight characters, so it
        // is refused rather than becoming 1200 in the box; "0009600" has seven and passes.
        if (!ok || baud <= 0 || text.size() > kMaxBaudDigits) {
            result.error = QStringLiteral("--baud takes a whole number of bits per second from 1 "
                                          "to 9999999, not '%1'")
                               .arg(text);
            return result;
        }
        // Kept as the typed text, which is what the baud box is given.
        o.baud = text;
    }
    o.connect = m_parser.isSet(m_connect);
    if (m_parser.isSet(m_log))
        o.logPrefix = m_parser.value(m_log);
    if (m_parser.isSet(m_timerx)) {
        bool ok = false;
        const int ms = m_parser.value(m_timerx).toInt(&ok);
        // Both ends are inclusive: 0 and TimeRxArrows::kMaxMs are accepted.
        if (!ok || ms < 0 || ms > TimeRxArrows::kMaxMs) {
            result.error = QStringLiteral("--timerx takes a whole number of milliseconds from 0 "
                                          "to %1, not '%2'")
                               .arg(TimeRxArrows::kMaxMs)
                               .arg(m_parser.value(m_timerx));
            return result;
        }
        o.timeRx = ms;
    }
    o.hex = m_parser.isSet(m_hex);
    o.plot = m_parser.isSet(m_plot);
    o.bench = m_parser.isSet(m_bench);
    if (m_parser.isSet(m_script)) {
        o.script = m_parser.value(m_script);
        // A run without a window connects by itself and has no window to open.
        for (const QCommandLineOption* windowOnly : {&m_connect, &m_plot, &m_bench}) {
            if (m_parser.isSet(*windowOnly)) {
                result.error = QStringLiteral("--%1 needs the window; --script runs without one")
                                   .arg(windowOnly->names().first());
                return result;
            }
        }
    }
    return result;
}
