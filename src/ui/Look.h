#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The log font as the user chose it: its size, style and colour. Panels apply it to
// their own log windows and input lines.
struct LogFontLook {
    int points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor colour;

    // The font with this size and style.
    QFont appliedTo(QFont font) const;
};

namespace Look {
void setTextColour(QWidget* w, const QColor& colour);
void setFontSize(QWidget* w, int points);
} // namespace Look
