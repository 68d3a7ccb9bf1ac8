#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

// The stored 32-bit colour values: 0x00BBGGRR for a direct colour, 0xFF0000nn for the
// system colour nn, which follows the application palette.
namespace ColourValue {

inline constexpr std::uint32_t kWindowBackground = 0xFF000005; // 5: edit and list background
inline constexpr std::uint32_t kWindowText = 0xFF000008;       // 8
inline constexpr std::uint32_t kInactiveBorder = 0xFF00000B;   // 11
inline constexpr std::uint32_t kButtonFace = 0xFF00000F;       // 15
inline constexpr std::uint32_t kMenuBar = 0xFF00001E;          // 30

constexpr std::uint32_t direct(int red, int green, int blue) {
    return std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16;
}

// A value that names no colour (a damaged file, an unknown system number) gives the
// palette's fallback role, so that text never silently takes the background's colour.
QColor toColor(std::uint32_t value, const QPalette& palette, QPalette::ColorRole fallback);

} // namespace ColourValue
