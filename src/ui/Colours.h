#pragma once

#include <QColor>

class QWidget;

namespace Colours {

inline const QColor kGreen{0, 255, 0};
inline const QColor kYellow{255, 255, 0};
inline const QColor kRed{255, 0, 0};

// Background of an input control (edit line, combo box, list, log view).
void setInputBackground(QWidget* w, const QColor& colour);
// Back to the normal colour of the application palette.
void resetInputBackground(QWidget* w);
QColor inputBackground(const QWidget* w);

// Background of a label or panel.
void setLabelBackground(QWidget* w, const QColor& colour);
void resetLabelBackground(QWidget* w);

} // namespace Colours
