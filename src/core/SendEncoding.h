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

// Beyond the 8-bit sums: the CRCs and the LRC that device protocols put on their frames,
// each with the same three ranges. They follow the nine in the template list, and in the
// search of a tail, so a tail written with the nine means what it meant.
inline constexpr std::array<const char*, 18> CrcTemplates = {
    "[CRC-8 (0..n)]",
    "[CRC-8 (1..n)]",
    "[CRC-8 (2..n)]",
    "[CRC-16/MODBUS (0..n)]",
    "[CRC-16/MODBUS (1..n)]",
    "[CRC-16/MODBUS (2..n)]",
    "[CRC-16/CCITT-FALSE (0..n)]",
    "[CRC-16/CCITT-FALSE (1..n)]",
    "[CRC-16/CCITT-FALSE (2..n)]",
    "[CRC-16/XMODEM (0..n)]",
    "[CRC-16/XMODEM (1..n)]",
    "[CRC-16/XMODEM (2..n)]",
    "[CRC-32 (0..n)]",
    "[CRC-32 (1..n)]",
    "[CRC-32 (2..n)]",
    "[LRC (0..n)]",
    "[LRC (1..n)]",
    "[LRC (2..n)]",
};
inline constexpr int TemplateCount = int(ChecksumTemplates.size() + CrcTemplates.size());
// The text of template i of the whole list (the nine, then the CRCs).
const char* TemplateText(int index);

// '1'..'9', 'A'..'F', 'a'..'f' give their value; every other character gives 0.
int HexToInt(char ch);

// The checksum is always taken over the console line's text (read as hexadecimal
// pairs when hexMode is set), never over the command actually being sent.
// An index outside 0..8 or a text that is not a template gives 0.
int CalcCsum(int templateIndex, const QByteArray& consoleText, bool hexMode);
int CalcCsum(const QByteArray& templateText, const QByteArray& consoleText, bool hexMode);

// The value of template i of the whole list as the bytes go on the line: CRC-16/MODBUS and
// CRC-32 low byte first, as their protocols send them; CRC-16/CCITT-FALSE and XMODEM high
// byte first. An index outside the list gives nothing.
QByteArray ChecksumBytes(int templateIndex, const QByteArray& consoleText, bool hexMode);

// Replaces every template in the tail by its value as uppercase hex digits, two per byte.
// Several bytes are written so that each is sent as a byte where one would be: in HEX mode
// as pairs apart ("C5 CD"), in ASCII mode after a "$" as escapes ("$C5$CD").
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
