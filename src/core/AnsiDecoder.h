#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// A colour as 0xAARRGGBB (the layout of QRgb, so a view takes it as it is). 0, fully
// transparent, is the view's own colour; every colour a device can ask for is opaque.
using Argb = quint32;
constexpr Argb opaque(int r, int g, int b) {
    return 0xff000000u | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}

// How a run of characters is drawn.
struct TextStyle {
    Argb foreground = 0;
    Argb background = 0;
    bool bold = false;
    bool isPlain() const { return foreground == 0 && background == 0 && !bold; }
    bool operator==(const TextStyle&) const = default;
};

// Characters [start, start + length) of a line drawn in a style other than the plain one.
struct StyleRun {
    qsizetype start = 0;
    qsizetype length = 0;
    TextStyle style;
    bool operator==(const StyleRun&) const = default;
};

struct StyledLine {
    QString text;
    std::vector<StyleRun> runs;
};

// The colours a device asks for with ANSI escape sequences, taken out of its text: SGR
// (ESC [ … m: reset, bold, the 8 and 16 colours, 256 colours, 24-bit colour) becomes style
// runs; every other escape or control sequence is left out. The style and a sequence
// that a line ends inside carry over to the next line, so a sequence split between two
// packets is read whole.
class AnsiDecoder {
public:
    // skip: characters at the line's start that are the program's own (the time and
    // count prefix), taken as they are.
    StyledLine decode(QStringView line, qsizetype skip = 0);
    // Forgets the style and any unfinished sequence (the window was cleared).
    void reset();
    // The bytes with every sequence left out, as a window shows them (ESC is the same
    // byte in every code page, and no sequence byte is part of a multi-byte character).
    static QByteArray stripped(QByteArrayView bytes, qsizetype skip = 0);

    // The colour of a 256-colour index: 16 named, a 6×6×6 cube, 24 greys.
    static Argb paletteColour(int index);
    // A CSI sequence longer than this is no sequence: it is dropped and the text goes on.
    static constexpr qsizetype kMaxSequence = 64;

private:
    enum class State { Text, Escape, EscapeIntermediate, Csi };
    void applySgr();
    void drop();

    State m_state = State::Text;
    QString m_params;
    bool m_intermediate = false;
    TextStyle m_style;
};
