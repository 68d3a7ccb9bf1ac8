#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Reads the numbers of received text for the plot. A packet is cut into lines at CR and LF
// (its end ends a line too: a packet is what the device said before it fell quiet), and each
// line gives values of series:
// - columns separated by spaces, tabs, commas or semicolons, one series per column, named
//   by its place ("1", "2", ...); an empty field between two commas or semicolons keeps its
//   column, so "1,,3" puts 3 in column 3;
// - "name:value" or "name=value" (also "name: value"), one series per name.
// A number is a whole token: a sign, digits with a decimal point and an exponent, or an
// integer in hex after "0x". A token that is no number ("OK", "12ms") gives nothing and
// takes no column, so words and units around the numbers do not move them. Bytes are read
// as ASCII, which every code page of the traffic shares; names keep their bytes as sent.
namespace PlotLineParser {

struct Value {
    QByteArray name;
    double value = 0;

    friend bool operator==(const Value&, const Value&) = default;
};

// The values of one line, or none when the line holds no number (a line of words, a
// prompt, a banner): such a line is skipped and counted by the caller.
std::optional<QList<Value>> parseLine(QByteArrayView line);

// A number token as above; none for anything else.
std::optional<double> parseNumber(QByteArrayView token);

struct PacketValues {
    QList<QList<Value>> lines; // the lines that held numbers, in order
    int skippedLines = 0;      // lines with text but no number; empty lines are not counted
};
PacketValues parsePacket(QByteArrayView packet);

} // namespace PlotLineParser
