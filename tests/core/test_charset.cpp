#include "core/Charset.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kFFFD(QChar(0xFFFD));

// The packets as the receive side sees them, decoded one after another.
QStringList decodeAll(StreamDecoder& decoder, const QList<QByteArray>& packets) {
    QStringList lines;
    for (const QByteArray& p : packets)
        lines << decoder.decode(p);
    return lines;
}

} // namespace

// "Привет, мир ✓" in three packets cut inside characters: each character is shown whole,
// with the packet that completes it, and nothing is lost or doubled.
TEST(StreamDecoder, Utf8CharactersSplitBetweenPacketsAreShownWhole) {
    const QByteArray all = QStringLiteral("Привет, мир ✓").toUtf8();
    const QList<QByteArray> packets = {all.left(3), all.mid(3, 19), all.mid(22)};
    ASSERT_EQ(uchar(all.at(2)), 0xD1);  // the first packet ends inside "р"
    ASSERT_EQ(uchar(all.at(21)), 0xE2); // the second inside "✓"
    StreamDecoder d(Charset::Utf8);
    const QStringList lines = decodeAll(d, packets);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("П"), QStringLiteral("ривет, мир "),
                                  QStringLiteral("✓")}));
    EXPECT_EQ(d.pending(), 0);
}

TEST(StreamDecoder, InvalidUtf8IsOneReplacementPerByte) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"a\xFF"
         "b",
         "a" + kFFFD + "b"},
        {"\xC0\x80", kFFFD + kFFFD},             // an overlong form
        {"\xED\xA0\x80", kFFFD + kFFFD + kFFFD}, // a surrogate
        {"\xF4\x90\x80\x80", kFFFD.repeated(4)}, // past U+10FFFF
        {"\xE2\x82"
         "x",
         kFFFD + kFFFD + "x"},                     // cut short by a plain byte
        {"\x80\xBF", kFFFD + kFFFD},               // continuations alone
        {"\xF0\x9F\x98\x80", QStringLiteral("😀")}, // four bytes
    };
    for (const auto& c : cases) {
        StreamDecoder d(Charset::Utf8);
        EXPECT_EQ(d.decode(c.bytes), c.text) << c.bytes.toHex().toStdString();
        EXPECT_EQ(d.pending(), 0);
    }
}

TEST(StreamDecoder, AWaitingStartEndsAsReplacementsWhenTheStreamEnds) {
    StreamDecoder d(Charset::Utf8);
    EXPECT_EQ(d.decode("ok\xF0\x9F"), QStringLiteral("ok"));
    EXPECT_EQ(d.pending(), 2);
    EXPECT_EQ(d.flush(), kFFFD + kFFFD);
    EXPECT_EQ(d.decode("\x98\x80"), kFFFD + kFFFD); // the rest, now alone
    // A change of code page drops what waited.
    EXPECT_EQ(d.decode("\xE2"), QString());
    d.setCharset(Charset::Latin1);
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(d.decode("\xE9"), QStringLiteral("é"));
}

TEST(StreamDecoder, EightBitCodePagesHaveACharacterForEveryByte) {
    StreamDecoder cyrillic(Charset::Windows1251);
    EXPECT_EQ(cyrillic.decode("\xCF\xF0\xE8"), QStringLiteral("При"));
    StreamDecoder latin(Charset::Latin1);
    EXPECT_EQ(latin.decode("caf\xE9"), QStringLiteral("café"));
}

TEST(Charsets, EncodeGivesOneQuestionMarkPerCharacterItCannotHold) {
    const struct {
        Charset charset;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {Charset::Utf8, QStringLiteral("Привет ✓"), QStringLiteral("Привет ✓").toUtf8()},
        {Charset::Utf8, QStringLiteral("a😀"), "a\xF0\x9F\x98\x80"},
        {Charset::Utf8, QString(QChar(0xD83D)) + u'x', "?x"},
        {Charset::Latin1, QStringLiteral("café ✓😀"), "caf\xE9 ??"},
        {Charset::Windows1251, QStringLiteral("При 😀"), "\xCF\xF0\xE8 ?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Charsets::encode(c.charset, c.text), c.bytes) << c.text.toStdString();
}

// A line that stands alone (a sent command with "$XX" escapes) has no next packet: a
// character it leaves open is invalid there and then.
TEST(Charsets, WellFormedBytesReplaceWhatIsNotACharacter) {
    const QByteArray fffd = "\xEF\xBF\xBD";
    const struct {
        Charset charset;
        QByteArray bytes;
        QByteArray wellFormed;
    } cases[] = {
        {Charset::Utf8, QStringLiteral("Привет ✓").toUtf8(), QStringLiteral("Привет ✓").toUtf8()},
        {Charset::Utf8, "a\xFF\r", "a" + fffd + "\r"},
        {Charset::Utf8, "ok\xE2\x9C", "ok" + fffd + fffd},
        {Charset::Windows1251, "\xFF\x98\xE2", "\xFF\x98\xE2"},
        {Charset::Latin1, "\xFF\xE2\x9C", "\xFF\xE2\x9C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Charsets::wellFormed(c.charset, c.bytes), c.wellFormed)
            << c.bytes.toHex().toStdString();
        EXPECT_EQ(Charsets::decode(c.charset, c.bytes),
                  StreamDecoder(c.charset).decode(c.wellFormed));
    }
}

TEST(Charsets, NamesRoundTrip) {
    for (Charset c : {Charset::Windows1251, Charset::Utf8, Charset::Latin1})
        EXPECT_EQ(Charsets::fromName(Charsets::name(c)), c);
    EXPECT_EQ(Charsets::fromName(QStringLiteral("utf-8")), Charset::Utf8);
    EXPECT_EQ(Charsets::fromName(QStringLiteral("KOI8-R")), std::nullopt);
}
