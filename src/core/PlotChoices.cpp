/*
 * Maps each PlotChoices field to one key under "Plot/" in ExtraSettings. read() starts from the
 * struct's defaults and takes a stored value only when it parses and passes its check, and store()
 * writes every field back as a word or a number.
 */
#include "PlotChoices.h"

#include "ExtraSettings.h"

#include <cmath>

namespace {
const QString kReading = QStringLiteral("Plot/Reading");
const QString kFrameFormat = QStringLiteral("Plot/FrameFormat");
const QString kAxis = QStringLiteral("Plot/Axis");
const QString kHidden = QStringLiteral("Plot/Hidden");
const QString kScale = QStringLiteral("Plot/Scale");
const QString kFixedMin = QStringLiteral("Plot/FixedMin");
const QString kFixedMax = QStringLiteral("Plot/FixedMax");
const QString kSpan = QStringLiteral("Plot/Span");

// A value that does not convert, or converts to infinity or NaN, gives the fallback, so a
// hand-edited "abc" or "inf" keeps the default.
double finiteOr(const QVariant& v, double fallback) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : fallback;
}
} // namespace

PlotChoices PlotChoices::read(const ExtraSettings& settings) {
    PlotChoices c;
    const QString reading = settings.value(kReading).toString();
    // Any text other than exactly "frames", an absent key included, reads as Text; the axis and
    // scale keys below work the same way, with "sample" and "fixed" as their only other words.
    c.reading = reading == QLatin1String("frames") ? Reading::Frames : Reading::Text;
    c.frameFormat = settings.value(kFrameFormat, c.frameFormat).toString();
    c.axis =
        settings.value(kAxis).toString() == QLatin1String("sample") ? Axis::Sample : Axis::Time;
    c.hidden = settings.value(kHidden).toStringList();
    c.autoScale = settings.value(kScale).toString() != QLatin1String("fixed");
    const double lo = finiteOr(settings.value(kFixedMin), c.fixedMin);
    const double hi = finiteOr(settings.value(kFixedMax), c.fixedMax);
    // A scale of no height cannot be drawn: the default scale stands for it.
    if (lo < hi) {
        // Both bounds are taken or neither: a stored min of 5 with a max of 2 leaves -1 and 1.
        c.fixedMin = lo;
        c.fixedMax = hi;
    }
    const double span = finiteOr(settings.value(kSpan), c.span);
    // A span of zero or less keeps the default of 10000.
    if (span > 0)
        c.span = span;
    return c;
}

bool PlotChoices::store(ExtraSettings& settings) const {
    // Each later result is ANDed after its call, so every key is still written after one fails,
    // and false comes back if any write failed.
    bool ok = settings.setValue(kReading, reading == Reading::Frames ? "frames" : "text");
    ok = settings.setValue(kFrameFormat, frameFormat) && ok;
    ok = settings.setValue(kAxis, axis == Axis::Sample ? "sample" : "time") && ok;
    ok = settings.setValue(kHidden, hidden) && ok;
    ok = settings.setValue(kScale, autoScale ? "auto" : "fixed") && ok;
    ok = settings.setValue(kFixedMin, fixedMin) && ok;
    ok = settings.setValue(kFixedMax, fixedMax) && ok;
    ok = settings.setValue(kSpan, span) && ok;
    return ok;
}
