#pragma once

#include "core/FrameFormat.h"

#include <QString>

#include <optional>

// What the port bar asks of the line, before it is checked.
struct LineRequest {
    QString portText;      // text of the port box
    QString baudText;      // text of the baud-rate box
    QString dataBitsText;  // "5" … "8"
    int stopBitsIndex = 0; // 0: 1, 1: 1,5, 2: 2
    Parity parity = Parity::None;
    FlowControl flow = FlowControl::None;
};

// The checked line settings the port is opened with.
struct LineSettings {
    QString devicePath;
    qint32 baudRate = 0;
    int dataBits = 8;
    int stopBitsIndex = 0;
    Parity parity = Parity::None;
    FlowControl flow = FlowControl::None;
};

// "8E1 RTS/CTS" for these settings.
QString frameFormatText(const LineSettings& settings);

enum class LineProblem {
    None,
    NoPort,      // "Choose your port!"
    BadBaudRate, // empty or not a whole number above zero
};

struct LineCheck {
    LineSettings settings;
    LineProblem problem = LineProblem::None;
    bool baudTooLong = false; // 8 characters or more: the box turns red, 1200 baud is used
};

// A name without "/" is a device under /dev; a text with "/" is the path itself.
QString devicePathFor(const QString& portText);

LineCheck checkLineRequest(const LineRequest& request);

// The line knows one or two stop bits: "1,5" sets two, which a UART sends as one and a
// half only at five data bits. At six to eight it sends two; this says so, or is empty.
QString stopBitsNote(const LineSettings& settings);

// The message shown for a problem, or an empty string.
QString lineProblemText(LineProblem problem);
