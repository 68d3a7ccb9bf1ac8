/*
 * Tests how BinaryFrameFormat turns a text notation of byte order, field types, counts, names,
 * offsets and padding into fields and a frame length. It also checks that a bad notation is
 * reported with the character index of the mistake, and that a packet decodes into numbers. The
 * helpers turn parse and decode results into plain values, so each case compares directly.
 */
#include "core/BinaryFrameFormat.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

using Type = BinaryFrameFormat::Type;

// Fails the test with the parser's message when the text does not parse, then returns an empty
// format so the calling test can go on.
BinaryFrameFormat parsed(const QString& text) {
    const auto p = BinaryFrameFormat::parse(text);
    EXPECT_TRUE(p.format) << text.toStdString() << ": " << p.error.toStdString();
    return p.format.value_or(BinaryFrameFormat{});
}

// Gives an empty vector when decode rejects the packet, so the checks need no optional.
std::vector<double> decoded(const BinaryFrameFormat& f, const QByteArray& packet) {
    const auto v = f.decode(packet);
    return v ? std::vector<double>(v->begin(), v->end()) : std::vector<double>{};
}

// Each int is cast to char, so values from 0x80 to 0xFF become the raw byte.
QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    for (int v : list)
        b.append(static_cast<char>(v));
    return b;
}

} // namespace

TEST(BinaryFrameFormat, NotationsGiveTheFieldsTheirPlaces) {
    struct Case {
        const char* text;
        bool bigEndian;
        std::vector<BinaryFrameFormat::Field> fields;
        qsizetype length;
    };
    // Unnamed fields are named by their position among fields; padding 'x' takes bytes but no
    // name; a count repeats the letter after it. In "< 2x i32 lL xx" the 2 pad bytes put i32 at 2,
    // l at 6 and L at 10, and xx ends the frame at 16. Without an order mark the format is
    // little-endian.
    const Case cases[] = {
        {"<hhf", false, {{"1", Type::I16, 0}, {"2", Type::I16, 2}, {"3", Type::F32, 4}}, 8},
        {"<2hf", false, {{"1", Type::I16, 0}, {"2", Type::I16, 2}, {"3", Type::F32, 4}}, 8},
        {">i16 u16, f32", true, {{"1", Type::I16, 0}, {"2", Type::U16, 2}, {"3", Type::F32, 4}}, 8},
        {"!Bd", true, {{"1", Type::U8, 0}, {"2", Type::F64, 1}}, 9},
        {"u8 i8", false, {{"1", Type::U8, 0}, {"2", Type::I8, 1}}, 2},
        {"< 2x i32 lL xx",
         false,
         {{"1", Type::I32, 2}, {"2", Type::I32, 6}, {"3", Type::U32, 10}},
         16},
        // An offset places one field; the next follows it; the frame ends at the furthest.
        {"<rpm:u16@4 temp:f32 u8@0",
         false,
         {{"rpm", Type::U16, 4}, {"temp", Type::F32, 6}, {"3", Type::U8, 0}},
         10},
        {"<f64@2 2x", false, {{"1", Type::F64, 2}}, 12},
    };
    for (const Case& c : cases) {
        const BinaryFrameFormat f = parsed(QString::fromLatin1(c.text));
        EXPECT_EQ(f.bigEndian(), c.bigEndian) << c.text;
        EXPECT_EQ(std::vector<BinaryFrameFormat::Field>(f.fields().begin(), f.fields().end()),
                  c.fields)
            << c.text;
        EXPECT_EQ(f.frameLength(), c.length) << c.text;
    }
}

TEST(BinaryFrameFormat, MistakesAreNamedWithTheirPlace) {
    struct Case {
        const char* text;
        qsizetype at;
    };
    // errorAt is the character index of the mistake: "<hq" is named at 2, the q, and "<65535x h"
    // at 8, the h after 65535 pad bytes.
    const Case cases[] = {
        {"", 0},         {"<", 1},    {"<hq", 2},     {"<i64", 1},      {"<3", 1},  {"<0h", 1},
        {"<h@", 3},      {"<h@x", 3}, {"<hh@2", 3},   {"<a:hh", 1},     {"<:h", 1}, {"<a:b:h", 4},
        {"<h@65536", 3}, {"<17B", 1}, {"<70000x", 1}, {"<65535x h", 8},
    };
    for (const Case& c : cases) {
        const auto p = BinaryFrameFormat::parse(QString::fromLatin1(c.text));
        EXPECT_FALSE(p.format) << c.text;
        EXPECT_FALSE(p.error.isEmpty()) << c.text;
        EXPECT_EQ(p.errorAt, c.at) << c.text << ": " << p.error.toStdString();
    }
}

TEST(BinaryFrameFormat, DecodesEachTypeInBothByteOrders) {
    // The same values written little-endian and big-endian.
    const float f = -1.25f;
    const double d = 1e-3;
    // Builds a 26-byte frame: two single bytes, then the 16-bit, 32-bit, float and double values
    // in the chosen byte order.
    auto frame = [&](bool big) {
        QByteArray b = bytes({0xFE, 0xFE}); // i8 -2, u8 254
        char buf[8];
        auto put = [&](auto v) {
            if (big)
                qToBigEndian(v, buf);
            else
                qToLittleEndian(v, buf);
            b.append(buf, sizeof v);
        };
        put(qint16(-300));
        put(quint16(65000));
        put(qint32(-70000));
        put(quint32(4000000000u));
        quint32 fi;
        // Copying the float's bits into an integer lets the byte-order helpers swap them like any
        // other value.
        std::memcpy(&fi, &f, 4);
        put(fi);
        quint64 di;
        std::memcpy(&di, &d, 8);
        put(di);
        return b;
    };
    const std::vector<double> expected{-2, 254, -300, 65000, -70000, 4000000000.0, f, d};
    EXPECT_EQ(decoded(parsed("<i8 u8 i16 u16 i32 u32 f32 f64"), frame(false)), expected);
    EXPECT_EQ(decoded(parsed(">bBhHiIfd"), frame(true)), expected);
    // The wrong order reads other numbers: the order is applied, not ignored.
    EXPECT_NE(decoded(parsed("<bBhHiIfd"), frame(true)), expected);
}

TEST(BinaryFrameFormat, PacketsOfAnotherLengthAreNotFrames) {
    // One 16-bit field at offset 1 makes a 3-byte frame. The first byte is skipped, and 0x34 0x12
    // read little-endian give 0x1234.
    const BinaryFrameFormat f = parsed("<H@1");
    EXPECT_EQ(decoded(f, bytes({0xAA, 0x34, 0x12})), std::vector<double>{0x1234});
    for (const QByteArray& packet : {QByteArray(), bytes({0x34, 0x12}), bytes({1, 2, 3, 4})})
        EXPECT_FALSE(f.decode(packet)) << packet.size();
}
