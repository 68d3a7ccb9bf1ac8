/*
 * Turns the port bar's raw texts into checked line settings, and problems into words for the user.
 * checkLineRequest maps the port text through devicePathFor, parses the baud rate, and falls back
 * to defaults for data bits and stop bits. It reports at most one problem, and a missing port
 * overrides a bad baud rate.
 */
#include "LineSettings.h"

QString devicePathFor(const QString& portText) {
    if (portText.isEmpty())
        return {};
    if (portText.contains(QLatin1Char('/')))
        return portText;
    return QStringLiteral("/dev/") + portText;
}

LineCheck checkLineRequest(const LineRequest& request) {
    LineCheck check;
    LineSettings& s = check.settings;
    s.devicePath = devicePathFor(request.portText);

    // The length test runs before any parsing and counts untrimmed characters: "12345678" gives
    // 1200 baud and only baudTooLong, with no problem set.
    if (request.baudText.size() >= 8) {
        check.baudTooLong = true;
        s.baudRate = 1200;
    } else {
        bool ok = false;
        const int baud = request.baudText.trimmed().toInt(&ok, 10);
        // A failed parse leaves baudRate at 0.
        if (!ok || baud <= 0)
            check.problem = LineProblem::BadBaudRate;
        else
            s.baudRate = baud;
    }

    bool bitsOk = false;
    const int bits = request.dataBitsText.toInt(&bitsOk);
    // Non-numeric or out-of-range text, such as "9", falls back to 8.
    s.dataBits = (bitsOk && bits >= 5 && bits <= 8) ? bits : 8;
    s.stopBitsIndex =
        (request.stopBitsIndex >= 0 && request.stopBitsIndex <= 2) ? request.stopBitsIndex : 0;
    s.parity = request.parity;
    s.flow = request.flow;

    // The port is checked last: an empty port name is reported on its own.
    if (s.devicePath.isEmpty())
        check.problem = LineProblem::NoPort;
    return check;
}

QString lineProblemText(LineProblem problem) {
    switch (problem) {
    case LineProblem::NoPort:
        return QStringLiteral("Choose your port!");
    case LineProblem::BadBaudRate:
        return QStringLiteral("Baud rate must be a whole number!");
    case LineProblem::None:
        break;
    }
    return {};
}

QString stopBitsNote(const LineSettings& settings) {
    // Index 1 with 6 data bits gets the note; index 1 with 5 data bits, or index 0 or 2, gets
    // nothing.
    if (settings.stopBitsIndex != 1 || settings.dataBits == 5)
        return {};
    return QStringLiteral("1,5 stop bits exist only with 5 data bits: 2 stop bits are used "
                          "with %1 data bits")
        .arg(settings.dataBits);
}

QString frameFormatText(const LineSettings& settings) {
    return FrameFormat::text(settings.dataBits, settings.parity, settings.stopBitsIndex,
                             settings.flow);
}
