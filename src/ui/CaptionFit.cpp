#include "ui/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace CaptionFit {

namespace {

// A button's frame and a little air on each side, so that the caption never touches it.
constexpr int kButtonPadding = 6;

QString captionOf(const QWidget* control) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(control))
        return l->textFormat() == Qt::RichText ? QString() : l->text();
    return {};
}

int textWidth(const QFontMetrics& fm, const QString& caption) {
    QString shown = caption;
    shown.remove(QLatin1Char('&')); // a mnemonic marker takes no room
    return fm.horizontalAdvance(shown);
}

// Check boxes, radio buttons and labels say what they need through their size hint, in
// the font they have; a push button's hint has a floor far wider than a bar button.
int neededWidthWith(QWidget* control, const QFont& font, const QString& caption) {
    const QFontMetrics fm(font);
    const int text = textWidth(fm, caption);
    if (qobject_cast<QPushButton*>(control))
        return text + kButtonPadding;
    if (control->font() != font)
        control->setFont(font);
    return control->sizeHint().width() - textWidth(fm, captionOf(control)) + text;
}

} // namespace

int neededWidth(QWidget* control, const QString& caption) {
    return neededWidthWith(control, control->font(), caption);
}

bool fit(QWidget* control, const QStringList& captions) {
    const QStringList shown = captions.isEmpty() ? QStringList{captionOf(control)} : captions;
    const auto widest = [&](const QFont& font) {
        int w = 0;
        for (const QString& c : shown)
            w = std::max(w, neededWidthWith(control, font, c));
        return w;
    };
    QFont font = control->font();
    const int room = control->width();
    if (widest(font) <= room)
        return true;
    // Pixel sizes step evenly whatever the screen's resolution.
    const int largest = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    if (largest <= kSmallestPixelSize)
        return false;
    // The largest size below the control's own at which the captions fit, the floor when
    // none does. Every size tried loads a font of its own, and a large caption in a narrow
    // control would load one for each size on the way down: one size smaller is tried
    // first, as most captions need no more, then the width, which grows with the size, is
    // halved in on.
    const auto fitsAt = [&](int pixels) {
        font.setPixelSize(pixels);
        return widest(font) <= room;
    };
    int pixels = largest - 1;
    if (!fitsAt(pixels)) {
        int low = kSmallestPixelSize; // the answer when nothing in between fits
        int high = pixels - 1;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (fitsAt(middle))
                low = middle;
            else
                high = middle - 1;
        }
        pixels = low;
    }
    font.setPixelSize(pixels);
    control->setFont(font);
    return widest(font) <= room;
}

void fitAll(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) &&
            !captionOf(w).isEmpty() && !captionOf(w).contains(QLatin1Char('\n')))
            fit(w);
    }
}

} // namespace CaptionFit
