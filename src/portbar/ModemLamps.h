#pragma once

#include <QObject>

#include <array>

class QLabel;
class QWidget;

// The lamps of the open port's modem input lines, CTS, DSR, DCD and RI, in a row, and
// after them the line errors counted (framing, parity, overrun, break). LineControls
// lights and fills them.
class ModemLamps : public QObject {
    Q_OBJECT
public:
    // The row's top-left lamp at (left, top) in parent.
    ModemLamps(QWidget* parent, int left, int top);

private:
    friend class LineControls;
    // LampCTS, LampDSR, LampDCD, LampRI
    std::array<QLabel*, 4> m_lamps{};
    QLabel* m_errors = nullptr; // LineErrors
};
