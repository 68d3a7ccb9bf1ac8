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
    if (widest(font) <= control->width())
        return true;
    // Pixel sizes step evenly whatever the screen's resolution.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (widest(font) > control->width() && pixels > kSmallestPixelSize)
        font.setPixelSize(--pixels);
    control->setFont(font);
    return widest(font) <= control->width();
}

void fitAll(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) &&
            !captionOf(w).isEmpty() && !captionOf(w).contains(QLatin1Char('\n')))
            fit(w);
    }
}

} // namespace CaptionFit
