#pragma once

#include <QDateTime>
#include <QString>

// Where a new log file goes and what it is called. The clock and the directories
// are passed in, so that the same start gives the same name in tests and at run time.
namespace LogFileNaming {

inline constexpr const char* WrongDirectoryMessage = "Wrong directory to save log files!";
// The prefix becomes part of one file name; a separator in it would silently
// write the log somewhere else, or fail to create it at all.
inline constexpr const char* BadPrefixMessage =
    "Wrong prefix of the LOG file name: \"/\" and \"\\\" are not allowed!";

// Empty when the prefix can be used, else BadPrefixMessage.
QString checkPrefix(const QString& prefix);

// prefix + "_" + "Y M D h m s" (decimal, no leading zeros) + ".txt"
QString fileName(const QString& prefix, const QDateTime& when);

struct Target {
    QString path;                // full name of the file to create; relative when logDir is empty
    QString logDir;              // the log directory to keep (and store) from now on
    bool wrongDirectory = false; // show WrongDirectoryMessage before creating the file
};

// An empty logDir means the process's current directory. A logDir that is not an
// existing directory is replaced by fallbackDir (the working directory of the stored
// files, ending with "/"). The prefix must have passed checkPrefix.
Target resolve(const QString& logDir, const QString& fallbackDir, const QString& prefix,
               const QDateTime& when);

} // namespace LogFileNaming
