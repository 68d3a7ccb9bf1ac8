#pragma once

#include <QByteArray>

#include <array>

// Turns a command and its tail into the bytes written to the port and the two
// display texts of the sent-data log line. All texts are 8-bit, one byte per
// character. Malformed input is never an error: a non-digit counts as 0.
namespace SendEncoding {

// The checksum templates in the order of the tail line's template list; the
// position of a text is its template index. The spaces inside are significant.
inline constexpr std::array<const char*, 9> ChecksumTemplates = {
    "[SUM_8(0..n)]",      "[SUM_8(1..n)]",      "[SUM_8(2..n)]",
    "[XOR_8 (0..n)]",     "[XOR_8 (1..n)]",     "[XOR_8 (2..n)]",
    "[FF - SUM_8(0..n)]", "[FF - SUM_8(1..n)]", "[FF - SUM_8(2..n)]",
};

// '1'..'9', 'A'..'F', 'a'..'f' give their value; every other character gives 0.
int HexToInt(char ch);

// The checksum is always taken over the console line's text (read as hexadecimal
// pairs when hexMode is set), never over the command actually being sent.
// An index outside 0..8 or a text that is not a template gives 0.
int CalcCsum(int templateIndex, const QByteArray& consoleText, bool hexMode);
int CalcCsum(const QByteArray& templateText, const QByteArray& consoleText, bool hexMode);

// Replaces every template in the tail by its checksum as two uppercase hex digits.
QByteArray ConvAddStr(const QByteArray& tail, const QByteArray& consoleText, bool hexMode);

struct SendData {
    QByteArray bytes;       // what is written to the port
    QByteArray primaryText; // the data mode's representation
    QByteArray otherText;   // the companion representation
};

// The command's length tells where the tail begins: "$XX" escapes count only
// in the tail, and only in ASCII mode.
SendData EncodeSendData(const QByteArray& command, const QByteArray& convertedTail, bool hexMode);

} // namespace SendEncoding
