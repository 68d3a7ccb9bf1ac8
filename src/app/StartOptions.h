#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for on top of the stored settings, so that a
// shortcut can open one device the same way every time. The values hold for the run
// they were given for; the stores keep what the user set in the windows.
struct StartOptions {
    QString workDir;
    std::optional<QString> port;
    std::optional<QString> baud;
    bool connect = false;
    std::optional<QString> logPrefix;
    std::optional<int> timeRx;
    bool hex = false;
    bool plot = false;             // the plot window opens with the main window
    std::optional<QString> script; // run it without a window, and exit with its status
    bool bench = false;            // measurement output for the benchmarks
};

// The parsed options, or the message of a usage error.
struct StartOptionsParse {
    StartOptions options;
    QString error;
};

// The program's options. Parsing needs no application object, so a usage error is told
// on the terminal before anything asks for a display.
class StartOptionParser {
public:
    StartOptionParser();

    StartOptionsParse parse(const QStringList& arguments);
    // For --help and --version, which need the application object to print.
    QCommandLineParser& parser() { return m_parser; }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_workDir;
    QCommandLineOption m_port;
    QCommandLineOption m_baud;
    QCommandLineOption m_connect;
    QCommandLineOption m_log;
    QCommandLineOption m_timerx;
    QCommandLineOption m_hex;
    QCommandLineOption m_plot;
    QCommandLineOption m_script;
    QCommandLineOption m_bench;
};
