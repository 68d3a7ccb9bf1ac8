#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The layout of a binary packet for the plot, as the user types it: a byte order, then the
// fields, each one series.
//   <        little-endian (the default), > or ! big-endian, as a struct format writes them
//   i8 u8 i16 u16 i32 u32 f32 f64      the field types, separated by spaces or commas
//   b B h H i I f d                    the same as one letter each, which may run together
//                                      ("<hhf") and take a count ("<3h")
//   x                                  a byte that is skipped (a count of them: "2x")
//   name:type                          names the field's series (a bare field is named by
//                                      its place: "1", "2", ...)
//   type@N                             the field starts at byte N; the next one follows it
// A packet must be exactly as long as the format, up to the end of its furthest field or
// skipped byte: a packet of another length is not one of these frames.
class BinaryFrameFormat {
public:
    enum class Type { I8, U8, I16, U16, I32, U32, F32, F64 };

    struct Field {
        QByteArray name;
        Type type = Type::U8;
        qsizetype offset = 0;

        friend bool operator==(const Field&, const Field&) = default;
    };

    struct Parsed;
    // The format, or what is wrong with it and where (a character index of the text).
    static Parsed parse(QStringView text);

    bool bigEndian() const { return m_bigEndian; }
    const QList<Field>& fields() const { return m_fields; }
    qsizetype frameLength() const { return m_length; }

    // The fields' values, in the format's order; none for a packet of another length.
    std::optional<QList<double>> decode(QByteArrayView packet) const;

    static qsizetype sizeOf(Type type);

private:
    bool m_bigEndian = false;
    QList<Field> m_fields;
    qsizetype m_length = 0;
};

struct BinaryFrameFormat::Parsed {
    std::optional<BinaryFrameFormat> format;
    QString error;
    qsizetype errorAt = -1;
};
