#pragma once

#include <QString>
#include <QStringList>

// How loading one of the stored files ended. The four stored files answer alike, so that
// start-up reports each of them in the same way.
struct StoreLoad {
    enum class Outcome {
        Read,       // the file was read (a long one up to its size)
        Created,    // there was no file and a new one now stands in its place, unasked
        Reset,      // missing or damaged: the store holds its defaults and message says so
        Unreadable, // the file exists but cannot be read: the store holds its defaults and
                    // the file is left alone, as it may be good behind a passing fault
    };
    Outcome outcome = Outcome::Read;
    QString message; // Reset: the store's own text
    QString error;   // the file and the system's text of a failed read, or of a failed new file

    // What the user is told, in order: the store's text, then the system's.
    QStringList messages() const {
        QStringList texts;
        if (!message.isEmpty())
            texts << message;
        if (!error.isEmpty())
            texts << error;
        return texts;
    }
};

// How saving one of the stored files ended.
struct StoreSave {
    bool written = false; // false also where the store had no reason to write
    QString error;        // the file and the system's text; the previous file is left intact
    QString withheld;     // why the store did not try: its file is left as it was
};
