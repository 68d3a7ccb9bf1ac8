#pragma once

#include <QStringList>

class QWidget;

// The design places controls to the pixel for a narrower system font than most Linux
// desktops have, so some captions would run past their control into the next one. A
// caption that does not fit gets a smaller font, step by step down to a floor; positions
// and sizes stay as designed, and the caption's text stays what it is.
namespace CaptionFit {

inline constexpr int kSmallestPixelSize = 8;

// The room a caption needs in its control, with the check mark or the button's margins.
int neededWidth(QWidget* control, const QString& caption);
// Fits the control for each of the captions it shows during a run (its current one when
// none are given). True when the widest fits.
bool fit(QWidget* control, const QStringList& captions = {});
// Every captioned button and label under the root that has a caption now.
void fitAll(QWidget* root);

} // namespace CaptionFit
