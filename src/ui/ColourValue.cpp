#include "ui/ColourValue.h"

namespace ColourValue {

namespace {
constexpr std::uint32_t kSystemMark = 0xFF000000;

bool systemRole(std::uint32_t number, QPalette::ColorRole& role) {
    switch (number) {
    case 5: role = QPalette::Base; return true;
    case 8: role = QPalette::Text; return true;
    case 11: role = QPalette::Mid; return true;
    case 15: role = QPalette::Button; return true;
    case 30: role = QPalette::Window; return true;
    default: return false;
    }
}
} // namespace

QColor toColor(std::uint32_t value, const QPalette& palette, QPalette::ColorRole fallback) {
    if (value < 0x01000000)
        return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
    QPalette::ColorRole role = fallback;
    if ((value & 0xFFFFFF00) == kSystemMark)
        systemRole(value & 0xFF, role);
    return palette.color(role);
}

} // namespace ColourValue
