#pragma once

#include <QString>

// Why a link did not open or went away: a kind that the program acts on, and the words the
// user reads. The kind is set where the words are made, so that no caller has to read
// meaning back out of the text.
struct LinkError {
    enum class Kind {
        None,             // no failure: the link opened, or the user closed it
        NotFound,         // no device at the path (unplugged, mistyped)
        Busy,             // another program holds the device, or a lock file blocks it
        PermissionDenied, // this user may not use the device
        NotSerialDevice,  // the path is a file, a directory or a device that is no tty
        Lost,             // the device went away while the link was open
        Refused,          // the port server's host turned the connection down
        Unreachable,      // no route to the port server's host or network
        TimedOut,         // the server did not answer in time, while opening or after
        NameNotResolved,  // the port server's host name is unknown
        ClosedByServer,   // the port server hung up
        Other,            // anything else; the text says what
    };
    Kind kind = Kind::None;
    QString text;
};
