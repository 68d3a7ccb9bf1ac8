#include "core/AnsiDecoder.h"

#include <QList>

#include <algorithm>

namespace {

constexpr char16_t kEsc = 0x1b;

bool isParameter(char16_t c) {
    return c >= 0x30 && c <= 0x3f;
}
bool isIntermediate(char16_t c) {
    return c >= 0x20 && c <= 0x2f;
}
bool isFinal(char16_t c) {
    return c >= 0x40 && c <= 0x7e;
}

// Appends c in the style, extending the last run when it has the same one.
// Appends text in the style, extending the last run when it has the same one.
void put(StyledLine& out, QStringView text, const TextStyle& style) {
    const qsizetype at = out.text.size();
    out.text += text;
    if (style.isPlain() || text.isEmpty())
        return;
    if (!out.runs.empty()) {
        StyleRun& last = out.runs.back();
        if (last.style == style && last.start + last.length == at) {
            last.length += text.size();
            return;
        }
    }
    out.runs.push_back({at, text.size(), style});
}

void put(StyledLine& out, QChar c, const TextStyle& style) {
    put(out, QStringView(&c, 1), style);
}

} // namespace

QByteArray AnsiDecoder::stripped(QByteArrayView bytes, qsizetype skip) {
    if (!bytes.contains('\x1b'))
        return bytes.toByteArray();
    // Latin-1 carries each byte as the character of the same number, and back.
    AnsiDecoder decoder;
    return decoder.decode(QString::fromLatin1(bytes), skip).text.toLatin1();
}

Argb AnsiDecoder::paletteColour(int index) {
    static const Argb kNamed[16] = {
        opaque(0, 0, 0),       opaque(205, 0, 0),   opaque(0, 205, 0),   opaque(205, 205, 0),
        opaque(0, 0, 238),     opaque(205, 0, 205), opaque(0, 205, 205), opaque(229, 229, 229),
        opaque(127, 127, 127), opaque(255, 0, 0),   opaque(0, 255, 0),   opaque(255, 255, 0),
        opaque(92, 92, 255),   opaque(255, 0, 255), opaque(0, 255, 255), opaque(255, 255, 255),
    };
    if (index < 16)
        return kNamed[std::max(index, 0)];
    if (index < 232) {
        static const int kLevels[6] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        return opaque(kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]);
    }
    const int grey = 8 + 10 * (std::min(index, 255) - 232);
    return opaque(grey, grey, grey);
}

void AnsiDecoder::reset() {
    m_state = State::Text;
    m_params.clear();
    m_intermediate = false;
    m_style = {};
}

void AnsiDecoder::drop() {
    m_state = State::Text;
    m_params.clear();
    m_intermediate = false;
}

StyledLine AnsiDecoder::decode(QStringView line, qsizetype skip) {
    StyledLine out;
    out.text.reserve(line.size());
    skip = std::clamp<qsizetype>(skip, 0, line.size());
    out.text += line.first(skip);
    for (qsizetype i = skip; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        switch (m_state) {
        case State::Text: {
            if (c == kEsc) {
                m_state = State::Escape;
                continue;
            }
            // The text up to the next sequence goes in at once: most of a line is text.
            qsizetype end = line.indexOf(QChar(kEsc), i);
            if (end < 0)
                end = line.size();
            put(out, line.sliced(i, end - i), m_style);
            i = end - 1;
            continue;
        }
        case State::Escape:
            if (c == u'[')
                m_state = State::Csi;
            else if (isIntermediate(c))
                m_state = State::EscapeIntermediate; // a charset choice such as ESC ( B
            else if (c == kEsc)
                continue; // a new sequence starts; the lone ESC before it is dropped
            else if (c >= 0x30 && c <= 0x7e)
                drop(); // a two-character sequence
            else {
                drop(); // not a sequence: the character is text
                put(out, line[i], m_style);
            }
            continue;
        case State::EscapeIntermediate:
            if (isIntermediate(c))
                continue;
            drop();
            if (!(c >= 0x30 && c <= 0x7e))
                put(out, line[i], m_style);
            continue;
        case State::Csi:
            if (isParameter(c) && !m_intermediate && m_params.size() < kMaxSequence) {
                m_params += QChar(c);
            } else if (isIntermediate(c) && m_params.size() < kMaxSequence) {
                m_intermediate = true;
            } else if (isFinal(c)) {
                if (c == u'm' && !m_intermediate)
                    applySgr();
                drop(); // cursor moves, erases and the rest are left out
            } else {
                // Broken off: what came of it is dropped, and the character stands as text
                // (an ESC starts the next sequence).
                drop();
                if (c == kEsc)
                    m_state = State::Escape;
                else
                    put(out, line[i], m_style);
            }
            continue;
        }
    }
    return out;
}

void AnsiDecoder::applySgr() {
    // Private sequences (ESC [ ? … m, ESC [ > … m) are no SGR.
    if (!m_params.isEmpty() && !m_params[0].isDigit() && m_params[0] != u';' && m_params[0] != u':')
        return;
    QList<int> codes;
    for (QStringView part : QStringView(m_params).split(u';')) {
        if (!part.contains(u':')) {
            codes << (part.isEmpty() ? 0 : part.toInt());
            continue;
        }
        // The colon form keeps an extended colour in one parameter: "38:5:n", and
        // "38:2:cs:r:g:b" with a colour-space slot that is mostly empty (some devices
        // leave the slot out). It reads as its semicolon twin.
        QList<int> sub;
        for (QStringView s : part.split(u':'))
            sub << (s.isEmpty() ? 0 : s.toInt());
        if (sub.size() >= 6 && sub[1] == 2)
            sub.remove(2);
        codes << sub;
    }
    if (codes.isEmpty())
        codes << 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        // 38;5;n / 38;2;r;g;b and the same with 48 for the background.
        if (code == 38 || code == 48) {
            Argb colour = 0;
            if (i + 2 < codes.size() && codes[i + 1] == 5) {
                colour = paletteColour(std::clamp(codes[i + 2], 0, 255));
                i += 2;
            } else if (i + 4 < codes.size() && codes[i + 1] == 2) {
                colour = opaque(std::clamp(codes[i + 2], 0, 255), std::clamp(codes[i + 3], 0, 255),
                                std::clamp(codes[i + 4], 0, 255));
                i += 4;
            } else {
                return; // unfinished: the rest cannot be told apart
            }
            (code == 38 ? m_style.foreground : m_style.background) = colour;
            continue;
        }
        if (code == 0)
            m_style = {};
        else if (code == 1)
            m_style.bold = true;
        else if (code == 22)
            m_style.bold = false;
        else if (code >= 30 && code <= 37)
            m_style.foreground = paletteColour(code - 30);
        else if (code == 39)
            m_style.foreground = 0;
        else if (code >= 40 && code <= 47)
            m_style.background = paletteColour(code - 40);
        else if (code == 49)
            m_style.background = 0;
        else if (code >= 90 && code <= 97)
            m_style.foreground = paletteColour(code - 90 + 8);
        else if (code >= 100 && code <= 107)
            m_style.background = paletteColour(code - 100 + 8);
    }
}
