/*
 * Checks LogFileNaming. fileName joins a prefix and a time into a log name, checkPrefix refuses
 * prefixes that contain path separators, and resolve picks the directory and full path, falling
 * back when the chosen directory cannot be used.
 */
#include "core/LogFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace LogFileNaming;

namespace {
QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    // Milliseconds are set to 999 so the expected names show that they are dropped, not rounded
    // into the seconds.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, 999));
}
} // namespace

TEST(LogFileName, NumbersWithoutLeadingZeros) {
    EXPECT_EQ(fileName("LOG", at(2026, 12, 14, 8, 5, 3)), QString("LOG_2026 12 14 8 5 3.txt"));
    EXPECT_EQ(fileName("LOG", at(2026, 3, 7, 9, 5, 12)), QString("LOG_2026 3 7 9 5 12.txt"));
    EXPECT_EQ(fileName("", at(2027, 1, 1, 0, 0, 0)), QString("_2027 1 1 0 0 0.txt"));
    // Placeholder-like text in the prefix must not take the numbers' places.
    EXPECT_EQ(fileName("a%1%2", at(2026, 1, 2, 3, 4, 5)), QString("a%1%2_2026 1 2 3 4 5.txt"));
}

TEST(LogFileName, PrefixWithSeparatorIsRefused) {
    for (const char* bad : {"a/b", "/", "../LOG", "logs\\LOG"})
        EXPECT_EQ(checkPrefix(bad), QString(BadPrefixMessage)) << bad;
    // Only a slash or a backslash makes a prefix bad; a bare "..", spaces, dots and Cyrillic text
    // all pass.
    for (const char* good : {"LOG", "", "..", "my log.1", "Лог"})
        EXPECT_TRUE(checkPrefix(QString::fromUtf8(good)).isEmpty()) << good;
}

TEST(LogFileName, ResolveDirectory) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    const QString fallback = tmp.path() + "/work/";
    const QDateTime when = at(2026, 12, 14, 8, 5, 3);
    const QString name = "LOG_2026 12 14 8 5 3.txt";

    // No directory chosen: a bare name, created in the process's current directory.
    Target t = resolve("", fallback, "LOG", when);
    EXPECT_EQ(t.path, name);
    EXPECT_EQ(t.logDir, QString());
    EXPECT_FALSE(t.wrongDirectory);

    t = resolve(dir, fallback, "LOG", when);
    EXPECT_EQ(t.path, dir + name);
    // A directory given with its separator is kept as logDir, and the name is appended to it
    // directly.
    EXPECT_EQ(t.logDir, dir);
    EXPECT_FALSE(t.wrongDirectory);

    // A typed directory without the separator still gets the file inside it.
    t = resolve(tmp.path(), fallback, "LOG", when);
    EXPECT_EQ(t.path, dir + name);
    EXPECT_EQ(t.logDir, tmp.path());
    EXPECT_FALSE(t.wrongDirectory);

    QFile plain(tmp.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // A missing directory and a regular file given as a directory both set wrongDirectory and put
    // the log file in the fallback.
    for (const QString& wrong : {tmp.filePath("missing/"), plain.fileName() + "/"}) {
        t = resolve(wrong, fallback, "LOG", when);
        EXPECT_TRUE(t.wrongDirectory) << wrong.toStdString();
        EXPECT_EQ(t.logDir, fallback);
        EXPECT_EQ(t.path, fallback + name);
    }
}
