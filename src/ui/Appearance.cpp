/*
 * Keeps the colours and fonts of the log windows and command controls. A palette button cycles
 * through six fixed colour schemes, and a font button opens a font dialog through the modal host.
 * Colours stay as stored 32-bit values in m_background, m_text and LogFont.colour, and become
 * QColor against the application palette only when applied, so system colours follow the palette.
 * The palette button's "tag" property holds the scheme to apply next. In this file, settings are
 * written only by SetFontStyle, which the font button ends in.
 */
#include "ui/Appearance.h"

#include "core/MainSettings.h"
#include "ui/Colours.h"
#include "ui/ColourValue.h"
#include "ui/LogView.h"
#include "ui/MainControls.h"
#include "ui/ModalSeam.h"
#include "ui/OpenMark.h"

#include <QPlainTextEdit>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <initializer_list>

namespace {

// A text and background pair of stored colour values, each direct or system.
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

// Base is the fallback role for a value that names no colour, and Text is the fallback in
// foreground, so a damaged value still leaves text and background apart.
QColor background(std::uint32_t value) {
    return ColourValue::toColor(value, QApplication::palette(), QPalette::Base);
}
QColor foreground(std::uint32_t value) {
    return ColourValue::toColor(value, QApplication::palette(), QPalette::Text);
}

// Only the Text role changes; other roles the widget uses keep their colours.
void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

void setFontSize(QWidget* w, std::int32_t points) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

// Works on a copy of the font and sets all four style flags, clearing those whose bit is absent
// from style.
QFont withSizeAndStyle(QFont f, std::int32_t points, std::uint8_t style) {
    f.setPointSize(points);
    f.setBold(FontStyle::has(style, FontStyle::Bold));
    f.setItalic(FontStyle::has(style, FontStyle::Italic));
    f.setUnderline(FontStyle::has(style, FontStyle::Underline));
    f.setStrikeOut(FontStyle::has(style, FontStyle::StrikeOut));
    return f;
}

void setFontSizeAndStyle(QWidget* w, std::int32_t points, std::uint8_t style) {
    w->setFont(withSizeAndStyle(w->font(), points, style));
}

// The inverse of withSizeAndStyle: starting from 0, each flag the font has sets its bit.
std::uint8_t styleOf(const QFont& f) {
    std::uint8_t style = 0;
    style = FontStyle::with(style, FontStyle::Bold, f.bold());
    style = FontStyle::with(style, FontStyle::Italic, f.italic());
    style = FontStyle::with(style, FontStyle::Underline, f.underline());
    style = FontStyle::with(style, FontStyle::StrikeOut, f.strikeOut());
    return style;
}

// The seven controls a scheme recolours. OldCmdList is among them, while CBLists, FiltrLog and
// FileNameMemo, which applyStartColours touches, are not.
std::array<QWidget*, 7> schemeControls(const MainControls& ui) {
    return {ui.MainWindow, ui.MainWindowAdd, ui.MainStrCmd, ui.AddStrCmd,
            ui.FastOldCmd, ui.OldCmdList,    ui.LBTail};
}

} // namespace

// QFont::pointSize gives -1 for a pixel-sized font, so m_logFontSize may start invalid;
// SetFontStyle falls back to it only when the window's own size is invalid too.
Appearance::Appearance(MainControls& controls, MainSettings& settings, IModalHost& modal,
                       QObject* parent)
    : QObject(parent), ui(controls), m_settings(settings), m_modal(modal),
      m_logFontSize(ui.MainWindow->font().pointSize()), m_background(ColourValue::kButtonFace),
      m_text(ColourValue::kWindowText) {
    // Position 0 makes the first click apply kSchemes[0].
    ui.BTPalitra->setProperty("tag", 0);
    // No style bits, so a font dialog opened before any font is stored shows no bold, italic,
    // underline or strike-out.
    LogFont = {ui.MainWindow->font().pointSize(), ColourValue::kWindowText, 0};
    connect(ui.BTPalitra, &QPushButton::clicked, this, &Appearance::BTPalitraClick);
    connect(ui.BTFont, &QPushButton::clicked, this, &Appearance::BTFontClick);
}

// Only the background goes back to button face, on nine controls. Text colour and m_text keep
// their values.
void Appearance::applyStartColours() {
    m_background = ColourValue::kButtonFace;
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui.MainWindow, ui.MainWindowAdd, ui.MainStrCmd, ui.AddStrCmd, ui.FastOldCmd, ui.LBTail,
             ui.CBLists, ui.FiltrLog, ui.FileNameMemo})
        Colours::setInputBackground(w, background(m_background));
}

// The stored value is kept, so it can be a system colour that follows later palette changes when
// applied again.
void Appearance::setSchemeBackground(std::uint32_t colour) {
    m_background = colour;
    for (QWidget* w : schemeControls(ui))
        Colours::setInputBackground(w, background(colour));
}

void Appearance::setSchemeText(std::uint32_t colour) {
    m_text = colour;
    for (QWidget* w : schemeControls(ui))
        setTextColour(w, foreground(colour));
}

// An invalid size is ignored outright; m_logFontSize and the fonts stay as they were.
void Appearance::applyLogFontSize(std::int32_t points) {
    if (!validSize(points))
        return;
    m_logFontSize = points;
    for (QWidget* w : {ui.MainWindow, ui.MainWindowAdd, ui.SecondWindow})
        setFontSize(w, points);
}

void Appearance::BTPalitraClick() {
    // An unset or out-of-range tag falls back to scheme 0. Example: tag 5 applies kSchemes[5],
    // window text on window background, and stores (5 + 1) % 6 = 0 for the next click.
    int position = ui.BTPalitra->property("tag").toInt();
    if (position < 0 || position >= int(kSchemes.size()))
        position = 0;
    const Scheme& scheme = kSchemes[size_t(position)];
    ui.BTPalitra->setProperty("tag", (position + 1) % int(kSchemes.size()));
    setSchemeBackground(scheme.background);
    setSchemeText(scheme.text);
    // The font dialog then opens in the scheme's text colour. Settings get this colour only when
    // SetFontStyle runs next.
    LogFont.colour = scheme.text;
}

void Appearance::BTFontClick() {
    // This call and the one with false after the dialog bracket the modal call, whether the dialog
    // is accepted or cancelled.
    setOpenMark(ui.BTFont, true);
    QFont initial = ui.MainWindow->font();
    // An invalid stored size leaves the window's own size and style as the dialog's starting font.
    if (validSize(LogFont.size))
        initial = withSizeAndStyle(initial, LogFont.size, LogFont.style);
    const QColor colour = foreground(LogFont.colour);
    if (const std::optional<FontChoice> chosen =
            m_modal.chooseFont(ui.MainWindow->window(), {initial, colour})) {
        // A pixel-sized choice reports pointSize -1 and keeps the stored size.
        if (chosen->font.pointSize() > 0)
            LogFont.size = chosen->font.pointSize();
        LogFont.style = styleOf(chosen->font);
        // An unchanged colour keeps its stored value, which may name a system colour.
        if (chosen->colour != colour)
            LogFont.colour = ColourValue::direct(chosen->colour.red(), chosen->colour.green(),
                                                 chosen->colour.blue());
        // Applies the record to the windows and writes it to the settings.
        SetFontStyle(LogFont);
    }
    setOpenMark(ui.BTFont, false);
}

// Example: a record with an invalid size while MainWindow has 10 points takes 10. If MainWindow's
// size is invalid as well, m_logFontSize is used. The same size goes to both setLogFontSize and
// setFontSize. The main windows get size, style and colour, the second windows size only, and the
// command controls colour only.
void Appearance::SetFontStyle(const FontRecord& record) {
    FontRecord r = record;
    // A size the log windows cannot show (a damaged file) keeps the size they have.
    if (!validSize(r.size))
        r.size = validSize(ui.MainWindow->font().pointSize()) ? ui.MainWindow->font().pointSize()
                                                              : m_logFontSize;
    LogFont = r;
    m_logFontSize = r.size;
    m_settings.setLogFontSize(r.size);
    m_settings.setFontSize(r.size);
    m_settings.setFontColor(r.colour);
    m_settings.setFontStyle(r.style);

    const QColor text = foreground(r.colour);
    for (QWidget* w : {ui.MainWindow, ui.MainWindowAdd}) {
        setFontSizeAndStyle(w, r.size, r.style);
        setTextColour(w, text);
    }
    for (QWidget* w : {ui.SecondWindow, ui.SecondWindowAdd})
        setFontSize(w, r.size);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.MainStrCmd, ui.AddStrCmd, ui.FastOldCmd, ui.LBTail})
        setTextColour(w, text);
    // Keeps m_text in step with the font colour, as setSchemeText does for schemes.
    m_text = r.colour;
}

// Size and style come from the widget, but the colour comes from LogFont because a QFont has no
// colour. It stays the stored value, which may name a system colour.
FontRecord Appearance::mainWindowFont() const {
    const QFont f = ui.MainWindow->font();
    return {f.pointSize(), LogFont.colour, styleOf(f)};
}
