/*
 * Converts the stored 32-bit colour values to QColor. A value below 0x01000000 is a direct colour
 * with red in its low byte. 0xFF0000nn looks up the palette role for system number nn, and
 * anything else gives the caller's fallback role.
 */
#include "ui/ColourValue.h"

namespace ColourValue {

namespace {

constexpr std::uint32_t kSystemMark = 0xFF000000;

// The system colours the stored files use, as roles of the application palette.
QPalette::ColorRole systemRole(std::uint32_t number, QPalette::ColorRole fallback) {
    switch (number) {
    case 5:
        return QPalette::Base;
    case 8:
        return QPalette::Text;
    case 11:
        return QPalette::Mid;
    case 15:
        return QPalette::Button;
    case 30:
        return QPalette::Window;
    default:
        return fallback;
    }
}

} // namespace

QColor toColor(std::uint32_t value, const QPalette& palette, QPalette::ColorRole fallback) {
    if (value < 0x01000000)
        return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
    if ((value & 0xFFFFFF00) == kSystemMark)
        return palette.color(systemRole(value & 0xFF, fallback));
    return palette.color(fallback);
}

} // namespace ColourValue
