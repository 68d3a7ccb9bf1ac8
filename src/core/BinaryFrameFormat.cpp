/*
 * Parses a text layout of a binary frame into typed fields at byte offsets, then decodes packets
 * of exactly that length into doubles. A layout is an optional byte-order mark followed by words
 * separated by spaces, tabs or commas. Each word is a type name such as u16, or a run of
 * struct-style letters with counts; it may take a name and colon before it and an @offset after
 * it. A cursor tracks the next byte, and the frame length is the furthest byte any field or pad
 * reaches. A failure returns a message and the character position where it was found.
 */
#include "BinaryFrameFormat.h"

#include "PacketAssembler.h"

#include <QtEndian>

#include <array>
#include <bit>
#include <cstring>

namespace {

struct TypeName {
    const char* word;
    char letter;
    BinaryFrameFormat::Type type;
};

// Each type appears once, with its word form for typeOfWord and its letter form for typeOfLetter.
constexpr std::array<TypeName, 8> kTypes{{
    {"i8", 'b', BinaryFrameFormat::Type::I8},
    {"u8", 'B', BinaryFrameFormat::Type::U8},
    {"i16", 'h', BinaryFrameFormat::Type::I16},
    {"u16", 'H', BinaryFrameFormat::Type::U16},
    {"i32", 'i', BinaryFrameFormat::Type::I32},
    {"u32", 'I', BinaryFrameFormat::Type::U32},
    {"f32", 'f', BinaryFrameFormat::Type::F32},
    {"f64", 'd', BinaryFrameFormat::Type::F64},
}};

std::optional<BinaryFrameFormat::Type> typeOfWord(QStringView word) {
    for (const TypeName& t : kTypes)
        if (word == QLatin1StringView(t.word))
            return t.type;
    return std::nullopt;
}

std::optional<BinaryFrameFormat::Type> typeOfLetter(QChar letter) {
    // A struct format's l and L are 4 bytes in its standard sizes, as i and I.
    if (letter == u'l')
        return BinaryFrameFormat::Type::I32;
    if (letter == u'L')
        return BinaryFrameFormat::Type::U32;
    for (const TypeName& t : kTypes)
        if (letter == QLatin1Char(t.letter))
            return t.type;
    return std::nullopt;
}

bool isSeparator(QChar c) {
    return c == u' ' || c == u'\t' || c == u',';
}
// The @ and : characters also end a word, so "v:u16@4" splits into a name, a type and an offset.
bool isWordEnd(QChar c) {
    return isSeparator(c) || c == u'@' || c == u':';
}

// The value of a packet's bytes at the field, in the frame's byte order.
template <typename T> T readAs(const char* p, bool bigEndian) {
    // qFromBigEndian and qFromLittleEndian read from a plain byte pointer, so a field at any
    // offset can be read whatever its alignment.
    return bigEndian ? qFromBigEndian<T>(p) : qFromLittleEndian<T>(p);
}

} // namespace

qsizetype BinaryFrameFormat::sizeOf(Type type) {
    switch (type) {
    case Type::I8:
    case Type::U8:
        return 1;
    case Type::I16:
    case Type::U16:
        return 2;
    case Type::I32:
    case Type::U32:
    case Type::F32:
        return 4;
    case Type::F64:
        return 8;
    }
    // Only reached for a value outside the enum.
    return 1;
}

BinaryFrameFormat::Parsed BinaryFrameFormat::parse(QStringView text) {
    // More fields than the plot has series would be decoded for nothing.
    constexpr qsizetype kMaxFields = 16;
    BinaryFrameFormat f;
    qsizetype cursor = 0;
    qsizetype i = 0;
    auto fail = [](const QString& why, qsizetype at) { return Parsed{std::nullopt, why, at}; };
    // Leading separators are skipped. "<" selects little-endian, and ">" or "!" select big-endian.
    // Without a mark, m_bigEndian keeps the value it was built with.
    while (i < text.size() && isSeparator(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'<' || text[i] == u'>' || text[i] == u'!')) {
        f.m_bigEndian = text[i] != u'<';
        ++i;
    }
    while (true) {
        while (i < text.size() && isSeparator(text[i]))
            ++i;
        if (i == text.size())
            break;
        const qsizetype itemStart = i;
        qsizetype end = i;
        while (end < text.size() && !isWordEnd(text[end]))
            ++end;
        QByteArray name;
        // A colon right after the first word makes that word the field's name; the type word is
        // then read after the colon.
        if (end < text.size() && text[end] == u':') {
            name = text.sliced(i, end - i).toUtf8();
            if (name.isEmpty())
                return fail(QStringLiteral("a name is missing before \":\""), i);
            i = end + 1;
            end = i;
            while (end < text.size() && !isWordEnd(text[end]))
                ++end;
        }
        const QStringView word = text.sliced(i, end - i);
        if (word.isEmpty())
            return fail(QStringLiteral("a field type is missing"), i);
        // A word is one typed name, or a run of letters, each with an optional count.
        struct Item {
            std::optional<Type> type; // none: a skipped byte
            qsizetype count;
        };
        QList<Item> items;
        // The whole-word form is tried first. Read as letters, "i16" would be i followed by a
        // count of 16 with no letter after it, which fails.
        if (const auto type = typeOfWord(word)) {
            items.append({type, 1});
        } else {
            qsizetype k = 0;
            while (k < word.size()) {
                qsizetype count = 0;
                const qsizetype digits = k;
                // Reading digits stops once count passes BufferSize, so a long run of digits
                // cannot overflow; the check below then rejects it.
                while (k < word.size() && word[k].isDigit() && count <= PacketAssembler::BufferSize)
                    count = count * 10 + word[k++].digitValue();
                if (k > digits && (count == 0 || count > PacketAssembler::BufferSize))
                    return fail(
                        QStringLiteral("a count must be 1 to %1").arg(PacketAssembler::BufferSize),
                        i + digits);
                // Digits with no letter after them, such as "3", name no type.
                if (k == word.size())
                    return fail(QStringLiteral("\"%1\" is no field type").arg(word), i);
                if (k == digits)
                    count = 1;
                const QChar letter = word[k];
                const auto type = typeOfLetter(letter);
                if (!type && letter != u'x')
                    return fail(QStringLiteral("\"%1\" is no field type").arg(letter), i + k);
                // Example: "2hx" gives {I16, 2} and then one skipped byte. That places fields at
                // bytes 0 and 2, a pad at byte 4, and a frame length of 5.
                items.append({type, count});
                ++k;
            }
        }
        // A name or an offset can only go with a word that makes exactly one typed field, so
        // "v:2h" and "x@3" are rejected.
        const bool single = items.size() == 1 && items[0].count == 1 && items[0].type;
        if (!name.isEmpty() && !single)
            return fail(QStringLiteral("a name belongs to one field"), itemStart);
        i = end;
        if (i < text.size() && text[i] == u'@') {
            if (!single)
                return fail(QStringLiteral("an offset belongs to one field"), i);
            qsizetype k = i + 1;
            qsizetype offset = 0;
            while (k < text.size() && text[k].isDigit() && offset <= PacketAssembler::BufferSize)
                offset = offset * 10 + text[k++].digitValue();
            // The offset needs at least one digit, must be followed by the end of the text or a
            // separator, and must be below BufferSize.
            if (k == i + 1 || (k < text.size() && !isSeparator(text[k])) ||
                offset >= PacketAssembler::BufferSize)
                return fail(QStringLiteral("an offset is a byte number below %1")
                                .arg(PacketAssembler::BufferSize),
                            i + 1);
            // The offset moves the cursor, so the fields that follow continue from here. A later @
            // may point back and overlap earlier fields.
            cursor = offset;
            i = k;
        } else if (i < text.size() && text[i] == u':') {
            return fail(QStringLiteral("a field has one name"), i);
        }
        for (const Item& item : items) {
            for (qsizetype n = 0; n < item.count; ++n) {
                if (!item.type) {
                    ++cursor;
                } else {
                    // Only typed fields count toward the limit; skipped bytes do not.
                    if (f.m_fields.size() == kMaxFields)
                        return fail(QStringLiteral("at most %1 fields").arg(kMaxFields), itemStart);
                    const QByteArray fieldName =
                        name.isEmpty() ? QByteArray::number(f.m_fields.size() + 1) : name;
                    f.m_fields.append({fieldName, *item.type, cursor});
                    cursor += sizeOf(*item.type);
                }
                // Taking the maximum means an @ that moves the cursor back never shrinks the
                // frame.
                f.m_length = std::max(f.m_length, cursor);
            }
        }
        // Checked after each word is placed, so the error points at the word that pushed the frame
        // past the buffer.
        if (f.m_length > PacketAssembler::BufferSize)
            return fail(
                QStringLiteral("a frame is at most %1 bytes").arg(PacketAssembler::BufferSize),
                itemStart);
    }
    // A layout of only pads, separators or a byte-order mark has no field, and the error points at
    // the end of the text.
    if (f.m_fields.isEmpty())
        return fail(QStringLiteral("no field"), text.size());
    // An error position of -1 marks success.
    return Parsed{f, {}, -1};
}

std::optional<QList<double>> BinaryFrameFormat::decode(QByteArrayView packet) const {
    // The length must match exactly. Every field ends at or before m_length, so each read below
    // stays within the packet.
    if (packet.size() != m_length)
        return std::nullopt;
    QList<double> values;
    values.reserve(m_fields.size());
    for (const Field& field : m_fields) {
        const char* p = packet.data() + field.offset;
        double v = 0;
        switch (field.type) {
        case Type::I8:
            // Going through qint8 keeps the sign, so the byte 0xff reads as -1.
            v = static_cast<qint8>(*p);
            break;
        case Type::U8:
            v = static_cast<quint8>(*p);
            break;
        case Type::I16:
            v = readAs<qint16>(p, m_bigEndian);
            break;
        case Type::U16:
            v = readAs<quint16>(p, m_bigEndian);
            break;
        case Type::I32:
            v = readAs<qint32>(p, m_bigEndian);
            break;
        case Type::U32:
            v = readAs<quint32>(p, m_bigEndian);
            break;
        case Type::F32:
            // The bytes are first put in the right order as an integer, then bit_cast turns those
            // same bits into a float.
            v = std::bit_cast<float>(readAs<quint32>(p, m_bigEndian));
            break;
        case Type::F64:
            v = std::bit_cast<double>(readAs<quint64>(p, m_bigEndian));
            break;
        }
        values.append(v);
    }
    return values;
}
