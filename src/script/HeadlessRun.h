#pragma once

#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>

// What a run without a window is told on the command line.
struct HeadlessOptions {
    QString scriptPath;
    QString workDir;
    std::optional<QString> port;
    std::optional<QString> baud;
    std::optional<int> timeRx;
    bool hex = false;
    std::optional<QString> logPrefix;
};

// A script run without a window: the port opened from the options, else from the stored
// settings; the script run on it; the status it ends with. The stored files are read as
// the window reads them and none is written, and no lock is taken, so such runs go beside
// a window on the same working directory and beside each other. Whatever the window would
// ask or tell goes to standard error, and the run takes the window's default.
class HeadlessRun : public QObject {
    Q_OBJECT
public:
    // The exit statuses besides the script's own.
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;
    static constexpr int kPortFailed = 3;

    HeadlessRun(HeadlessOptions options, std::FILE* out, std::FILE* err, QObject* parent = nullptr);
    ~HeadlessRun() override;

    // Runs to the end in the application's event loop and returns the exit status.
    int exec();
    // A signal arrived: the script stops, the log file and the port are closed in order,
    // and the run ends with 128 + the signal's number.
    void stopBySignal(int signalNumber);

private:
    struct Parts;
    void tell(const QString& text);
    int finish(int status);

    HeadlessOptions m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    std::unique_ptr<Parts> m_parts;
    std::optional<int> m_signal;
};
