#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The one 8-bit code page of the program (Windows-1251): stored files, log files
// and the display of received bytes all go through here.
namespace CodePage {

QChar toUnicode(unsigned char byte);
// The character of each byte, indexed by the byte.
const std::array<char16_t, 256>& characters();
QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

// Characters the code page cannot hold become '?', so that storing or sending
// never fails on them.
QByteArray encode(const QString& text);
char fromUnicode(QChar ch);

} // namespace CodePage
