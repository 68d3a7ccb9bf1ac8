#pragma once

#include <QString>

#include <optional>

// The frame of each character on the line beyond its rate: parity and flow control, with
// the short notation users know ("8N1", "7E2", "8N1 RTS/CTS").
enum class Parity { None, Even, Odd, Mark, Space };
enum class FlowControl { None, RtsCts, XonXoff };

namespace FrameFormat {

// "None", "Even", "Odd", "Mark", "Space": the menu's words and the stored values.
QString parityName(Parity parity);
// "None", "RTS/CTS", "XON/XOFF".
QString flowName(FlowControl flow);
// The stored words back; nothing for anything else, which the caller takes as the default.
std::optional<Parity> parityFromName(const QString& name);
std::optional<FlowControl> flowFromName(const QString& name);

// N, E, O, M or S.
QChar parityLetter(Parity parity);

// stopBitsIndex as the port bar has it: 0 one, 1 one and a half, 2 two.
// "8E1", "7O2", "8N1.5"; the flow control follows after a space unless it is none.
QString text(int dataBits, Parity parity, int stopBitsIndex, FlowControl flow);

// No parity and no flow control: the frame every port opened with before either existed.
inline bool isPlain(Parity parity, FlowControl flow) {
    return parity == Parity::None && flow == FlowControl::None;
}

} // namespace FrameFormat
