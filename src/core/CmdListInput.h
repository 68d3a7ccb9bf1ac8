#pragma once

#include <QChar>
#include <QString>

#include <optional>

// The input rules of the command list window's edit lines and of the command edit window,
// apart from the widgets that apply them. Keys are given as the character they type:
// '\r' for Enter, '\b' for Backspace.
namespace CmdListInput {

// The longest line the command edit window takes over.
constexpr int kEditLineMax = 250;

// Number lines take a digit while they hold at most maxLengthBefore characters (so one
// more digit than that), and Backspace; every other character is refused.
bool acceptsDigitKey(qsizetype length, QChar key, int maxLengthBefore);

// The value of a line that must hold a whole number; pasted text may hold anything else.
std::optional<int> wholeNumber(const QString& text);
QString notAWholeNumber(const QString& text);

// A line of the command edit window that has grown past kEditLineMax takes only Backspace
// and "." (which lets it reach one character more by typing).
bool editLineAcceptsKey(qsizetype length, QChar key);
inline bool editLineFits(const QString& text) {
    return text.size() <= kEditLineMax;
}

} // namespace CmdListInput

// The texts the command list window and the command edit window exchange: the command
// and the help of the row being edited, each at most 255 characters.
class CmdEditBuffers {
public:
    static constexpr int kMax = 255;

    QString GetEditCmd() const { return m_cmd; }
    QString GetEditHelp() const { return m_help; }
    void SetEditCmd(const QString& text) { m_cmd = text.left(kMax); }
    void SetEditHelp(const QString& text) { m_help = text.left(kMax); }

private:
    QString m_cmd;
    QString m_help;
};
