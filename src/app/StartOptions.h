#pragma once

#include <QString>

#include <optional>

// What the command line asks for on top of the stored settings, so that a
// shortcut can open one device the same way every time.
struct StartOptions {
    QString workDir;
    std::optional<QString> port;
    std::optional<QString> baud;
    bool connect = false;
    std::optional<QString> logPrefix;
    std::optional<int> timeRx;
    bool hex = false;
    bool bench = false; // measurement output for the benchmarks
};

// Parses the arguments; on a usage error returns the message in error.
struct StartOptionsParse {
    StartOptions options;
    QString error;
};
