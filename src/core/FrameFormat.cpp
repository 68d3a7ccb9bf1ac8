/*
 * Converts the parity and flow-control enums to their stored words and back, by a linear search of
 * two constant tables, and builds the short frame text from them. Each table serves both
 * directions. parityLetter and text build on parityName, so each parity word's first letter is
 * also its letter in the frame text.
 */
#include "core/FrameFormat.h"

#include <array>
#include <utility>

namespace {
constexpr std::array kParities{
    std::pair{Parity::None, "None"},   std::pair{Parity::Even, "Even"},
    std::pair{Parity::Odd, "Odd"},     std::pair{Parity::Mark, "Mark"},
    std::pair{Parity::Space, "Space"},
};
constexpr std::array kFlows{
    std::pair{FlowControl::None, "None"},
    std::pair{FlowControl::RtsCts, "RTS/CTS"},
    std::pair{FlowControl::XonXoff, "XON/XOFF"},
};

// A value with no row in the table gives an empty string.
template <typename Table, typename Value> QString nameIn(const Table& table, Value value) {
    for (const auto& [v, name] : table) {
        if (v == value)
            return QString::fromLatin1(name);
    }
    return {};
}

template <typename Value, typename Table>
std::optional<Value> valueIn(const Table& table, const QString& name) {
    // The comparison is exact and case-sensitive, so "even" finds nothing.
    for (const auto& [v, n] : table) {
        if (name == QLatin1String(n))
            return v;
    }
    return std::nullopt;
}
} // namespace

namespace FrameFormat {

QString parityName(Parity parity) {
    return nameIn(kParities, parity);
}

QString flowName(FlowControl flow) {
    return nameIn(kFlows, flow);
}

std::optional<Parity> parityFromName(const QString& name) {
    return valueIn<Parity>(kParities, name);
}

std::optional<FlowControl> flowFromName(const QString& name) {
    return valueIn<FlowControl>(kFlows, name);
}

QChar parityLetter(Parity parity) {
    return parityName(parity).at(0);
}

QString text(int dataBits, Parity parity, int stopBitsIndex, FlowControl flow) {
    static const char* const kStops[] = {"1", "1.5", "2"};
    // An index outside 0..2 is written as one stop bit. For example, text(8, Parity::None, 0,
    // FlowControl::RtsCts) gives "8N1 RTS/CTS".
    const char* stops = kStops[(stopBitsIndex >= 0 && stopBitsIndex <= 2) ? stopBitsIndex : 0];
    QString out = QString::number(dataBits) + parityLetter(parity) + QLatin1String(stops);
    if (flow != FlowControl::None)
        out += QLatin1Char(' ') + flowName(flow);
    return out;
}

} // namespace FrameFormat
