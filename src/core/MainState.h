#pragma once

#include "core/SendMode.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class MainSettings;

// A log font as it is stored: size in points, colour value, style bits.
struct FontRecord {
    std::int32_t size = 0;
    std::uint32_t colour = 0;
    std::uint8_t style = 0;
};

// The port bar's lists, whose positions the settings record keeps.
namespace PortLists {
inline const QStringList kBaudRates = {"1200",  "2400",   "4800",   "9600",   "19200",  "38400",
                                       "57600", "115200", "230400", "460800", "921600", "1843200"};
inline const QStringList kDataBits = {"5", "6", "7", "8"};
} // namespace PortLists

// What the port bar holds of the line: the shown port, the list positions (-1: none
// selected) and the typed baud rate, and the AutoConn box.
struct PortChoice {
    QString port;
    int baudIndex = -1;
    QString baudText;
    int dataBitsIndex = -1;
    int stopBitsIndex = -1;
    bool autoConnect = false;
};

// What the main window shows of the stored settings record, as values: the port bar's
// choice, the log's options, the send modes, the console line, the macro view and the
// look. The panels mirror it; the record is read into it at start-up and written from it
// at shutdown, so that no setting is gathered back from a control.
struct MainState {
    PortChoice port;

    // The log.
    std::int32_t timeRx = 0;
    QString filter;
    bool filterPauses = false; // "Capt": a matching line pauses the log
    bool timeStamps = false;
    bool byteCounts = false;
    bool statsShown = false;

    // Sending.
    SendMode sendMode = SendMode::Manual;
    std::int32_t period = 1000;
    bool sendOnConnect = false;
    QString consoleLine;
    QString tailLine;

    // The macros.
    bool viewByName = true;
    int currentList = 1;

    // The look, as stored values (system colours stay system colours).
    std::uint32_t inputBackground = 0;
    std::uint32_t inputText = 0;
    std::int32_t logFontSize = 0;
    FontRecord logFont;
};

// The record as the window shows it.
MainState readState(const MainSettings& settings);
// Writes what the window shows into the record; what the state does not hold (the working
// directories, "Show send mode") stays as the record has it.
void writeState(const MainState& state, MainSettings& settings);

// A period as typed: only digits can be typed, and a pasted text that is no number counts
// as the default period.
std::int32_t periodFromText(const QString& text);
