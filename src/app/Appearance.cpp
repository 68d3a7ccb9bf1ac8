/*
 * Keeps the stored colour values and log font record for the input lines and log windows, and
 * hands them out through signals as QColor and QFont values. The "C" button walks a fixed six-step
 * colour cycle. The font button runs the font dialog through the modal host and passes the choice
 * to SetFontStyle, which writes it to the settings before announcing it. LogFont is the stored
 * record and m_logFont the live font it is applied to.
 */
#include "app/Appearance.h"

#include "core/MainSettings.h"
#include "ui/ColourValue.h"
#include "ui/IModalHost.h"

#include <QApplication>

#include <array>

namespace {

// One step of the colour cycle, as stored colour values rather than resolved colours.
struct Scheme {
    std::uint32_t text;
    std::uint32_t background;
};

// Indexed by the cycle position before the click.
constexpr std::array<Scheme, 6> kSchemes{{
    {ColourValue::kWindowText, ColourValue::kInactiveBorder},
    {ColourValue::kWindowText, ColourValue::kMenuBar},
    {ColourValue::kWindowText, ColourValue::direct(0x00, 0xFF, 0xFF)},              // aqua
    {ColourValue::direct(0x00, 0xFF, 0x00), ColourValue::direct(0, 0, 0)},          // lime on black
    {ColourValue::direct(0x00, 0x00, 0xFF), ColourValue::direct(0xFF, 0x00, 0x00)}, // blue on red
    {ColourValue::kWindowText, ColourValue::kWindowBackground},
}};

// Resolves a stored value against the current application palette, passing Base as the role for
// backgrounds; foreground below passes Text.
QColor background(std::uint32_t value) {
    return ColourValue::toColor(value, QApplication::palette(), QPalette::Base);
}
QColor foreground(std::uint32_t value) {
    return ColourValue::toColor(value, QApplication::palette(), QPalette::Text);
}

// All four flags are set from the style bits, so a flag that is off clears one the font already
// had.
QFont withSizeAndStyle(QFont f, std::int32_t points, std::uint8_t style) {
    f.setPointSize(points);
    f.setBold(FontStyle::has(style, FontStyle::Bold));
    f.setItalic(FontStyle::has(style, FontStyle::Italic));
    f.setUnderline(FontStyle::has(style, FontStyle::Underline));
    f.setStrikeOut(FontStyle::has(style, FontStyle::StrikeOut));
    return f;
}

// The inverse of withSizeAndStyle for the four flags; the point size plays no part.
std::uint8_t styleOf(const QFont& f) {
    std::uint8_t style = 0;
    style = FontStyle::with(style, FontStyle::Bold, f.bold());
    style = FontStyle::with(style, FontStyle::Italic, f.italic());
    style = FontStyle::with(style, FontStyle::Underline, f.underline());
    style = FontStyle::with(style, FontStyle::StrikeOut, f.strikeOut());
    return style;
}

LogFontLook lookOf(const QFont& font, const QColor& colour) {
    return {font.pointSize(), font.bold(),      font.italic(),
            font.underline(), font.strikeOut(), colour};
}

} // namespace

Appearance::Appearance(const QFont& logFont, MainSettings& settings, IModalHost& modal,
                       QWidget* dialogParent, QObject* parent)
    : QObject(parent), m_settings(settings), m_modal(modal), m_dialogParent(dialogParent),
      m_logFont(logFont), m_logFontSize(logFont.pointSize()),
      m_background(ColourValue::kButtonFace), m_text(ColourValue::kWindowText) {
    // The record starts at the built font's size, the system text colour and no style bits.
    LogFont = {logFont.pointSize(), ColourValue::kWindowText, 0};
}

void Appearance::applyStartColours() {
    m_background = ColourValue::kButtonFace;
    emit startBackgroundChanged(background(m_background));
}

void Appearance::setSchemeBackground(std::uint32_t colour) {
    m_background = colour;
    emit schemeBackgroundChanged(background(colour));
}

void Appearance::setSchemeText(std::uint32_t colour) {
    m_text = colour;
    emit schemeTextChanged(foreground(colour));
}

// Sizes outside 2..100 are ignored; the LogFont record and the settings are not touched here
// either way.
void Appearance::applyLogFontSize(std::int32_t points) {
    if (!validSize(points))
        return;
    m_logFontSize = points;
    m_logFont.setPointSize(points);
    emit logFontSizeChanged(points);
}

// The stored position is reset to 0 if out of range, used as the index of the scheme to apply,
// then advanced modulo six: at 5 the click applies the last scheme and the next click starts again
// at 0.
void Appearance::BTPalitraClick() {
    int position = m_schemePosition;
    if (position < 0 || position >= int(kSchemes.size()))
        position = 0;
    const Scheme& scheme = kSchemes[size_t(position)];
    m_schemePosition = (position + 1) % int(kSchemes.size());
    setSchemeBackground(scheme.background);
    setSchemeText(scheme.text);
    LogFont.colour = scheme.text;
}

// fontDialogOpen brackets the dialog, true before and false after, whether or not a font is
// chosen.
void Appearance::BTFontClick() {
    emit fontDialogOpen(true);
    QFont initial = m_logFont;
    if (validSize(LogFont.size))
        initial = withSizeAndStyle(initial, LogFont.size, LogFont.style);
    const QColor colour = foreground(LogFont.colour);
    if (const std::optional<FontChoice> chosen =
            m_modal.chooseFont(m_dialogParent, {initial, colour})) {
        // A font the dialog reports without a point size (pointSize() of -1) keeps the stored
        // size.
        if (chosen->font.pointSize() > 0)
            LogFont.size = chosen->font.pointSize();
        LogFont.style = styleOf(chosen->font);
        // An unchanged colour keeps its stored value, which may name a system colour.
        if (chosen->colour != colour)
            LogFont.colour = ColourValue::direct(chosen->colour.red(), chosen->colour.green(),
                                                 chosen->colour.blue());
        SetFontStyle(LogFont);
    }
    emit fontDialogOpen(false);
}

// For example, a record with size 0 while the live font is at 10 points is applied at 10; only
// when the live size is also outside 2..100 does m_logFontSize serve.
void Appearance::SetFontStyle(const FontRecord& record) {
    FontRecord r = record;
    // A size the log windows cannot show (a damaged file) keeps the size they have.
    if (!validSize(r.size))
        r.size = validSize(m_logFont.pointSize()) ? m_logFont.pointSize() : m_logFontSize;
    LogFont = r;
    m_logFontSize = r.size;
    // The one size goes to both the log font size and the font size settings.
    m_settings.setLogFontSize(r.size);
    m_settings.setFontSize(r.size);
    m_settings.setFontColor(r.colour);
    m_settings.setFontStyle(r.style);

    const QColor text = foreground(r.colour);
    m_logFont = withSizeAndStyle(m_logFont, r.size, r.style);
    emit logFontChanged(lookOf(m_logFont, text));
    emit inputTextChanged(text);
    // m_text follows the applied record's colour, so inputText reports the stored value of the
    // last record.
    m_text = r.colour;
}

// Size and style come from the live font, the colour from the stored record, so a system colour
// stays a system colour.
FontRecord Appearance::mainWindowFont() const {
    return {m_logFont.pointSize(), LogFont.colour, styleOf(m_logFont)};
}
