#pragma once

#include "core/LogFileWriter.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

struct MainControls;
struct TerminalState;
class IModalHost;
class MainSettings;
class TFormLogName;
class TOpenLogFile;

// Writing the log to text files: "Start"/"Stop" with the prefix question, the
// status line, the question whether to open the finished file, and "OpenLog".
//
// Lines are written as the log views show them, 8-bit as they came, each ending
// in CR LF. They reach the disk in batches: everything logged in one pass of the
// event loop is written together right after it, so `tail -f` follows at once and a
// fast stream still costs one write per batch; a failed write is reported once and
// ends the logging.
class LogFileControl : public QObject {
    Q_OBJECT
public:
    // fallbackDir: where the file goes when the log directory is empty or missing;
    // ends with "/".
    LogFileControl(MainControls& ui, TerminalState& state, MainSettings& settings,
                   IModalHost& modal, const QString& fallbackDir, QObject* parent = nullptr);

    // The two question windows are created after the main window.
    void attachWindows(TFormLogName* logName, TOpenLogFile* openLogFile);

    void StartLogClick();
    // Starts a log file with this prefix without asking, as "Start" would name it
    // (the command line's --log). False, with the reason shown, when it cannot.
    bool startWithPrefix(const QString& prefix);
    void OpenLogBTClick();
    // One shown log line, while LogToFile is set.
    void writeLine(const QByteArray& line);
    // Shutdown: an open file is closed; the status line stays as it is.
    void closeAtShutdown();

    // The local date and time that names a new file.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Shows a file in the desktop's text editor.
    std::function<void(const QString& path)> openInEditor;

    static constexpr int kFlushMs = 0;

    // Where log files are written: the stored log directory, or the fallback when empty.
    QString logDirectory() const;

private:
    // The prefix the user gave in the log-name window; none when cancelled.
    std::optional<QString> askPrefix();
    void closeFile();
    bool beginLogging();
    bool createFile();
    void stopLogging();
    void flushNow();
    void writeFailed(const QString& error);

    MainControls& ui;
    TerminalState& m_state;
    MainSettings& m_settings;
    IModalHost& m_modal;
    QString m_fallbackDir;
    TFormLogName* m_logName = nullptr;
    TOpenLogFile* m_openLogFile = nullptr;
    LogFileWriter m_writer;
    QTimer m_flush;
};
