/*
 * Tests MainSettings, a fixed-size settings record saved as kCfgVexaFileName. Each setter writes
 * its own bytes at a fixed offset, and bytes that no field owns survive a load and a save. Stored
 * numbers that are out of range read back in range. A missing file is created empty, and paths
 * that cannot be read or written give an error text. le32 and shortString build the expected field
 * bytes: a 32-bit value as FixedRecord writes it, and a length byte followed by the text.
 */
#include "core/FixedRecord.h"
#include "core/MainSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace {

QByteArray le32(std::uint32_t v) {
    QByteArray b(4, '\0');
    FixedRecord::writeUInt32(b, 0, v);
    return b;
}

QByteArray shortString(const QByteArray& text) {
    // The length goes in one byte, so "OK" becomes 2 followed by its two bytes.
    return char(text.size()) + text;
}

struct SettingsFile : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(kCfgVexaFileName);
};

} // namespace

// Every field is written over a record of 0xAA bytes: the image shows each field at its
// offset and size, and every byte no field owns must come back as 0xAA.
// Cut to the field, /dev/serial/by-id/usb-FTDI... would become "/dev/seria": a name that
// opens nothing, or another device. The name stored before stays.
TEST(MainSettingsPortName, ANameLongerThanTheFieldKeepsTheStoredName) {
    MainSettings s;
    EXPECT_TRUE(s.setPortName("ttyUSB0"));
    EXPECT_FALSE(s.setPortName("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
    EXPECT_EQ(s.portName(), "ttyUSB0");
    // The port field holds ten bytes, from 13 up to the next field at 23, so this ten-character
    // path fits and is taken.
    EXPECT_TRUE(s.setPortName("/tmp/ttT07"));
    EXPECT_EQ(s.portName(), "/tmp/ttT07");
}

TEST_F(SettingsFile, EveryFieldRoundTripsAtItsOffsetAndOtherBytesSurvive) {
    const QByteArray original(MainSettings::kSize, char(0xAA));
    writeAll(path, original);
    MainSettings s;
    // A full-size file of 0xAA bytes reads as Read, so every byte that no setter touches starts as
    // 0xAA.
    ASSERT_EQ(s.load(path).outcome, StoreLoad::Outcome::Read);

    using namespace FontStyle;
    s.setFontSize(11);
    s.setFontColor(0xFF000005u);
    // Bold and Underline together are stored as the single byte 0x05 at offset 8.
    s.setFontStyle(with(with(0, Bold, true), Underline, true));
    s.setPortName("ttyUSB0123");
    // The baud index 255, then data bits, stop bits and auto-connect, fill bytes 23 to 26, one
    // byte each.
    s.setBaudRateIndex(255);
    s.setDataBitsIndex(3);
    s.setStopBitsIndex(2);
    s.setAutoConnect(true);
    s.setTimeRx(20);
    s.setFilterText("OK");
    s.setLogFontSize(12);
    s.setInputBackground(0x00102030u);
    s.setInputFontColor(0x00FFFFFFu);
    s.setVisTime(true);
    // Periodic is stored as the byte 4 at offset 298; the range test below reads 4 back as
    // Periodic.
    s.setSendMode(SendMode::Periodic);
    s.setPeriod(1000);
    s.setSendOnConnect(true);
    s.setConsoleLine("AT+GMR");
    s.setTailLine("$0D$0A");
    s.setViewByName(false);
    s.setCurrentList(42);
    // countBytes and filterCapt become the bytes 1 and 0 at offsets 812 and 813.
    s.setCountBytes(true);
    s.setFilterCapt(false);
    s.setBaudRateText("250000");
    // StatsShown and ShowSendMode take four bytes each, at 1072 and 1076.
    s.setStatsShown(true);
    s.setShowSendMode(false);
    // The Cyrillic letters in the log folder are stored as single-byte code page values, as the
    // entry at 1088 shows.
    s.setLogDir(QString::fromUtf8("/home/u/Логи/"));
    s.setCmdDir("/cmd/");
    s.setDataDir("/data/");
    ASSERT_EQ(s.save(path).error, QString());

    // Gaps such as bytes 9 to 11, 27, 297, 299 and 1080 to 1087 belong to no field and must stay
    // 0xAA.
    const std::pair<qsizetype, QByteArray> fields[] = {
        {0, le32(11)},
        {4, le32(0xFF000005u)},
        {8, "\x05"},
        {12, shortString("ttyUSB0123")},
        {23, QByteArray("\xFF\x03\x02\x01", 4)},
        {28, le32(20)},
        {32, shortString("OK")},
        {284, le32(12)},
        {288, le32(0x00102030u)},
        {292, le32(0x00FFFFFFu)},
        {296, "\x01"},
        {298, "\x04"},
        {300, le32(1000)},
        {304, "\x01"},
        {305, shortString("AT+GMR")},
        {556, shortString("$0D$0A")},
        {807, QByteArray(1, '\0')},
        {808, le32(42)},
        {812, QByteArray("\x01\0", 2)},
        {814, shortString("250000")},
        {1072, le32(1)},
        {1076, le32(0)},
        {1088, shortString("/home/u/\xCB\xEE\xE3\xE8/")},
        {1339, shortString("/cmd/")},
        {1590, shortString("/data/")},
    };
    QByteArray expected = original;
    for (const auto& [offset, bytes] : fields)
        expected.replace(offset, bytes.size(), bytes);
    EXPECT_EQ(readAll(path), expected);

    // A fresh object loading the saved file gets every value back.
    MainSettings r;
    ASSERT_EQ(r.load(path).outcome, StoreLoad::Outcome::Read);
    EXPECT_EQ(r.fontSize(), 11);
    EXPECT_EQ(r.fontColor(), 0xFF000005u);
    EXPECT_TRUE(has(r.fontStyle(), Underline));
    EXPECT_FALSE(has(r.fontStyle(), Italic));
    EXPECT_EQ(r.portName(), "ttyUSB0123");
    EXPECT_EQ(r.baudRateIndex(), 255);
    EXPECT_EQ(r.dataBitsIndex(), 3);
    EXPECT_EQ(r.stopBitsIndex(), 2);
    EXPECT_TRUE(r.autoConnect());
    EXPECT_EQ(r.TimeRx(), 20);
    EXPECT_EQ(r.filterText(), "OK");
    EXPECT_EQ(r.LogFontSize(), 12);
    EXPECT_EQ(r.inputBackground(), 0x00102030u);
    EXPECT_EQ(r.inputFontColor(), 0x00FFFFFFu);
    EXPECT_TRUE(r.visTime());
    EXPECT_EQ(r.sendMode(), SendMode::Periodic);
    EXPECT_EQ(r.period(), 1000);
    EXPECT_TRUE(r.sendOnConnect());
    EXPECT_EQ(r.consoleLine(), "AT+GMR");
    EXPECT_EQ(r.tailLine(), "$0D$0A");
    EXPECT_FALSE(r.viewByName());
    EXPECT_EQ(r.CurrentList(), 42);
    EXPECT_TRUE(r.countBytes());
    EXPECT_FALSE(r.filterCapt());
    EXPECT_EQ(r.baudRateText(), "250000");
    EXPECT_TRUE(r.StatsShown());
    EXPECT_FALSE(r.ShowSendMode());
    EXPECT_EQ(r.LogDir(), QString::fromUtf8("/home/u/Логи/"));
    EXPECT_EQ(r.CmdDir(), "/cmd/");
    EXPECT_EQ(r.DataDir(), "/data/");
}

TEST(MainSettings, OutOfRangeNumbersReadInRange) {
    struct Case {
        std::uint8_t sendCode;
        SendMode sendMode;
        std::int32_t list, listRead, timeRx, timeRxRead;
    };
    // Send codes 0 and 9 read as Manual, 3 as AfterAnswer and 4 as Periodic. A current list
    // outside 1 to 100, such as 0, 101 or -5, reads as 1, and a negative TimeRx reads as 0.
    const Case cases[] = {
        {0, SendMode::Manual, 0, 1, -1, 0},
        {9, SendMode::Manual, 101, 1, -2000000000, 0},
        {3, SendMode::AfterAnswer, -5, 1, 0, 0},
        {4, SendMode::Periodic, 100, 100, 7, 7},
    };
    for (const Case& c : cases) {
        QByteArray raw(MainSettings::kSize, '\0');
        FixedRecord::writeUInt8(raw, 298, c.sendCode);
        FixedRecord::writeInt32(raw, 808, c.list);
        FixedRecord::writeInt32(raw, 28, c.timeRx);
        const MainSettings s(raw);
        EXPECT_EQ(s.sendMode(), c.sendMode) << int(c.sendCode);
        EXPECT_EQ(s.CurrentList(), c.listRead) << c.list;
        EXPECT_EQ(s.TimeRx(), c.timeRxRead) << c.timeRx;
    }
}

TEST_F(SettingsFile, MissingFileIsCreatedEmptyAndThenReadAsTheDefaults) {
    MainSettings s;
    // This value differs from the default, so the load's reset to zeros shows.
    s.setCurrentList(5);
    StoreLoad r = s.load(path);
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Created);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(s.raw(), QByteArray(MainSettings::kSize, '\0'));
    ASSERT_TRUE(QFile::exists(path));
    // The created file has zero bytes, not a full record of zeros.
    EXPECT_EQ(QFileInfo(path).size(), 0);

    // The next start of a first run that never closed cleanly: no message.
    s.setCurrentList(5);
    r = s.load(path);
    // An empty file reads as Read with the zero defaults and gives no message.
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Read);
    EXPECT_TRUE(r.messages().isEmpty());
    EXPECT_EQ(s.raw(), QByteArray(MainSettings::kSize, '\0'));

    // A file one byte short of kSize counts as damaged and gives Reset.
    writeAll(path, QByteArray(MainSettings::kSize - 1, '\x01'));
    r = s.load(path);
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Reset);
    EXPECT_EQ(s.raw(), QByteArray(MainSettings::kSize, '\0')); // no half record applied
}

TEST_F(SettingsFile, UnreadableOrUnwritableFileReportsTheSystemText) {
    // A directory with the settings file's name cannot be read as that file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(kCfgVexaFileName));
    MainSettings s;
    const StoreLoad r = s.load(path);
    EXPECT_EQ(r.outcome, StoreLoad::Outcome::Unreadable);
    EXPECT_FALSE(r.error.isEmpty());
    // A save into a directory that does not exist reports the system error text.
    EXPECT_FALSE(MainSettings().save(dir.filePath("no/such/dir/CfgVexa")).error.isEmpty());
}
