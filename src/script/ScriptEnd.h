#pragma once

#include <QMetaType>
#include <QString>

// How a script run ended, and the status a run without a window exits with.
struct ScriptEnd {
    enum class How {
        Ended,   // it ran to its end: status 0
        Exited,  // it called exit(code): status code
        Failed,  // an uncaught error or a time-out: status 1, message says where and what
        Stopped, // the user or a signal stopped it
    };
    How how = How::Ended;
    int status = 0;
    QString message;
};
Q_DECLARE_METATYPE(ScriptEnd)
