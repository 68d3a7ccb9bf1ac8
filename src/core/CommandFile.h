#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

// The lines of a command file: one command per line, ending in CR LF or LF (a
// lone CR is part of the line). Only the first MaxLines lines are read; a line of
// MaxLineLength characters or more is skipped but still counts towards them. Bytes
// stay 8-bit, whatever they are: the window decodes them through CodePage.
namespace CommandFile {

constexpr int MaxLines = 5000;
constexpr int MaxLineLength = 255;
// No more is read than MaxLines lines of MaxLineLength and CR LF hold: a file of endless
// bytes without a line break (a device) ends there, as a large file.
constexpr qint64 MaxBytes = qint64(MaxLines) * (MaxLineLength + 2);

struct Content {
    QList<QByteArray> lines;
    bool largeFile = false; // MaxLines were read: "Large file!", the lines stay loaded
    QString error;          // the system's text when the file could not be read
};

Content parse(QByteArrayView bytes);
// Reads no further than the last line it needs, so a huge file costs little.
Content read(QIODevice& device);
// Only a regular file is opened; anything else gets the error that names it.
Content readFile(const QString& path);

} // namespace CommandFile
