#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// A broken invariant is a finding: libFuzzer keeps the input that led to the abort.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

// The stores read and write real files: one directory for the whole run, under TMPDIR
// (scripts/fuzz.sh points it at a tmpfs and removes what a crash leaves).
inline const QTemporaryDir& workDir() {
    static const QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    return dir;
}

inline QString workFile(const char* name) {
    return workDir().filePath(QString::fromLatin1(name));
}

inline void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(data) == data.size());
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

inline QByteArray bytes(FuzzedDataProvider& in, std::size_t maxSize) {
    const std::string s = in.ConsumeRandomLengthString(maxSize);
    return QByteArray(s.data(), qsizetype(s.size()));
}

// The file a store target loads. Either the input itself, which is mostly short or
// unmarked and so tests the way back to the defaults, or a valid file of the store with
// the input's edits written over it, so that the loader gets past its size and marker
// checks to the fields behind them (lengths, flags, numbers), and may be cut short.
inline QByteArray storeFile(FuzzedDataProvider& in, const QByteArray& valid) {
    if (in.ConsumeBool()) {
        const std::vector<char> raw = in.ConsumeRemainingBytes<char>();
        return QByteArray(raw.data(), qsizetype(raw.size()));
    }
    QByteArray file = valid;
    const bool cut = in.ConsumeBool();
    const qsizetype cutAt = in.ConsumeIntegralInRange<qsizetype>(0, file.size());
    while (in.remaining_bytes() > 0) {
        const qsizetype offset = in.ConsumeIntegralInRange<qsizetype>(0, file.size() - 1);
        const QByteArray edit = bytes(in, 8);
        const qsizetype n = std::min(edit.size(), file.size() - offset);
        file.replace(offset, n, edit.left(n));
    }
    if (cut)
        file.truncate(cutAt);
    return file;
}

} // namespace fuzz
