#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

class LogBar;
class LogFileLine;
class IModalHost;
class MainSettings;
class Session;

// Writing the log to text files: "Start"/"Stop" with the prefix question, the
// status line, the question whether to open the finished file, and "OpenLog".
//
// The session writes the file (every shown line, 8-bit as it came, each ending in
// CR LF); this names it, starts and stops it, and reports a failed write, which
// ends the logging.
// The log file as the user sees it: being written or not, the file last named (kept after
// a stop for "open it?" and the file dialog), and the prefix it was named with.
struct LogFileState {
    bool writing = false;
    QString path;
    QString prefix;
};

class LogFileControl : public QObject {
    Q_OBJECT
public:
    // fallbackDir: where the file goes when the log directory is empty or missing;
    // ends with "/".
    LogFileControl(LogBar& bar, LogFileLine& line, Session& session, MainSettings& settings,
                   IModalHost& modal, const QString& fallbackDir, QObject* parent = nullptr);

    void StartLogClick();
    // Starts a log file with this prefix without asking, as "Start" would name it
    // (the command line's --log). False, with the reason shown, when it cannot.
    bool startWithPrefix(const QString& prefix);
    // The user answered "Yes" to the question whether to open the finished file.
    void openFinishedLog();
    void OpenLogBTClick();
    // Shutdown: an open file is closed; the status line stays as it is.
    void closeAtShutdown();

    // The local date and time that names a new file.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Shows a file in the desktop's text editor.
    std::function<void(const QString& path)> openInEditor;

    // Where log files are written: the stored log directory, or the fallback when empty.
    QString logDirectory() const;
    const LogFileState& state() const { return m_file; }

signals:
    // "Start": the user is to be asked for the file's prefix; the answer, if any, comes
    // back through startWithPrefix.
    void prefixAsked();
    // "Stop": the user is to be asked whether to open the finished file; "Yes" comes back
    // through openFinishedLog.
    void finishedLogOffered();

private:
    void closeFile();
    bool beginLogging();
    bool createFile();
    void stopLogging();
    void writeFailed(const QString& error);

    LogBar& m_bar;
    LogFileLine& m_line;
    LogFileState m_file;
    Session& m_session;
    MainSettings& m_settings;
    IModalHost& m_modal;
    QString m_fallbackDir;
};
