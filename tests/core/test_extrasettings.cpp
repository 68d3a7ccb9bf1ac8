#include "core/ExtraSettings.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <sys/stat.h>

namespace {

struct ExtraSettingsFile : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QString::fromLatin1(ExtraSettings::FileName));
};

} // namespace

// What a later run finds is what was set, in a file read by any INI reader.
TEST_F(ExtraSettingsFile, ValuesSurviveIntoTheNextRun) {
    {
        ExtraSettings s(dir.path());
        EXPECT_EQ(s.trafficCharset(), Charset::Windows1251); // no file yet
        EXPECT_TRUE(s.setTrafficCharset(Charset::Utf8));
        EXPECT_TRUE(s.setValue(QStringLiteral("Other/Number"), 7));
    }
    EXPECT_TRUE(readAll(path).contains("[Traffic]\nCodePage=UTF-8\n"));
    const ExtraSettings next(dir.path());
    EXPECT_EQ(next.trafficCharset(), Charset::Utf8);
    EXPECT_EQ(next.value(QStringLiteral("Other/Number")).toInt(), 7);
    EXPECT_EQ(next.value(QStringLiteral("Other/Missing"), 3).toInt(), 3);
}

// A file edited by hand or left by a later version: what is not understood is the default.
TEST_F(ExtraSettingsFile, AnUnknownCodePageReadsAsTheDefault) {
    const struct {
        QByteArray file;
        Charset charset;
    } cases[] = {
        {"[Traffic]\nCodePage=iso-8859-1\n", Charset::Latin1},
        {"[Traffic]\nCodePage=KOI8-R\n", Charset::Windows1251},
        {"[Traffic]\nCodePage=\n", Charset::Windows1251},
        {"\xFF\xFE garbage", Charset::Windows1251},
    };
    for (const auto& c : cases) {
        writeAll(path, c.file);
        EXPECT_EQ(ExtraSettings(dir.path()).trafficCharset(), c.charset) << c.file.constData();
    }
}

// A FIFO (or a directory) under the file's name would hold the start until a writer came,
// or fail every write: it is never opened, the defaults hold, and the user is told.
TEST_F(ExtraSettingsFile, AFileThatIsNoRegularFileIsLeftAlone) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    {
        ExtraSettings s(dir.path());
        EXPECT_EQ(s.problem(), path + ": not a regular file (a directory, a FIFO or a device), "
                                      "so it is not read");
        EXPECT_EQ(s.trafficCharset(), Charset::Windows1251);
        EXPECT_FALSE(s.setTrafficCharset(Charset::Utf8));
    }
    EXPECT_TRUE(QFileInfo(path).isFile() == false && QFileInfo::exists(path));
}
