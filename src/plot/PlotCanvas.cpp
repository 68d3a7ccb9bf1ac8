#include "plot/PlotCanvas.h"

#include "core/PlotData.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace {
constexpr int kMarginLeft = 60;
constexpr int kMarginRight = 10;
constexpr int kMarginTop = 8;
constexpr int kMarginBottom = 24;
// Below this a press that moves is still a click.
constexpr int kDragThreshold = 3;
constexpr double kMinSpan = 1;
constexpr double kMaxSpan = 1e10;
// One notch of the wheel narrows or widens the view by this much.
constexpr double kZoomPerNotch = 0.8;
// Bars of more pixels than this on average are cut into rectangles: filling and putting an
// image on the screen costs more than a column of a few pixels, less than a tall one.
constexpr qint64 kTallBars = 8;

// A step of 1, 2 or 5 times a power of ten that cuts the range into about `parts`.
double niceStep(double range, int parts) {
    const double raw = range / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

QString tickText(double v, double step) {
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step)));
    return QString::number(v, 'f', std::min(decimals, 9));
}
} // namespace

PlotCanvas::PlotCanvas(const PlotData& data, QWidget* parent) : QWidget(parent), m_data(data) {
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(200, 120);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor PlotCanvas::seriesColour(int i) {
    static const QColor colours[] = {
        QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
        QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
        QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
        QColor(0x17, 0xbe, 0xcf), QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x00),
        QColor(0x00, 0x80, 0x00), QColor(0x80, 0x80, 0x00), QColor(0x00, 0x80, 0x80),
        QColor(0x40, 0x40, 0x40)};
    return colours[i % 16];
}

void PlotCanvas::setAxis(PlotReduction::Axis axis) {
    m_axis = axis;
    clearCursors();
    if (!m_following) {
        m_x0 = 0;
        m_x1 = m_span;
    }
    update();
}

void PlotCanvas::setSpan(double span) {
    m_span = std::clamp(span, kMinSpan, kMaxSpan);
    m_x1 = m_x0 + m_span;
    update();
}

void PlotCanvas::setShown(const QList<bool>& shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    update();
}

void PlotCanvas::setAutoScale(bool on) {
    m_autoScale = on;
    update();
}

void PlotCanvas::setFixedScale(double min, double max) {
    m_fixedMin = min;
    m_fixedMax = max;
    update();
}

void PlotCanvas::setFollowing(bool on) {
    m_following = on;
    update();
}

void PlotCanvas::clearCursors() {
    m_cursor[0].reset();
    m_cursor[1].reset();
    emit cursorsChanged();
    update();
}

void PlotCanvas::placeCursor(int which, double x) {
    m_cursor[which] = x;
    emit cursorsChanged();
    update();
}

QRect PlotCanvas::plotRect() const {
    return rect().adjusted(kMarginLeft, kMarginTop, -kMarginRight, -kMarginBottom);
}

void PlotCanvas::followNewest() {
    double newest = 0;
    for (int i = 0; i < m_data.seriesCount(); ++i) {
        const PlotSeries& s = m_data.series(i);
        if (s.size() > 0)
            newest = std::max(newest, PlotReduction::xAt(s, m_axis, s.size() - 1));
    }
    // The first moments fill the view from its left edge instead of scrolling in.
    m_x1 = std::max(newest + 1, m_span);
    m_x0 = m_x1 - m_span;
}

double PlotCanvas::xToPixel(double x, const QRect& r) const {
    return r.left() + (x - m_x0) / (m_x1 - m_x0) * r.width();
}

double PlotCanvas::pixelToX(double px, const QRect& r) const {
    return m_x0 + (px - r.left()) / std::max(1, r.width()) * (m_x1 - m_x0);
}

std::pair<double, double>
PlotCanvas::yRange(const QList<QList<std::optional<PlotReduction::Column>>>& columns) const {
    if (!m_autoScale)
        return {m_fixedMin, m_fixedMax};
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const auto& series : columns)
        for (const auto& c : series)
            if (c) {
                lo = std::min(lo, c->min);
                hi = std::max(hi, c->max);
            }
    if (lo > hi)
        return {-1, 1};
    if (lo == hi)
        return {lo - 1, hi + 1};
    const double margin = (hi - lo) * 0.05;
    return {lo - margin, hi + margin};
}

void PlotCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (m_following)
        followNewest();
    const QRect r = plotRect();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const int count = m_data.seriesCount();
    auto shown = [&](int i) { return i >= m_shown.size() || m_shown[i]; };
    QList<QList<std::optional<PlotReduction::Column>>> columns(count);
    for (int i = 0; i < count; ++i)
        if (shown(i))
            columns[i] = PlotReduction::columns(m_data.series(i), m_axis, m_x0, m_x1, r.width());
    std::tie(m_y0, m_y1) = yRange(columns);
    auto yToPixel = [&](double y) { return r.bottom() - (y - m_y0) / (m_y1 - m_y0) * r.height(); };

    // The grid and its numbers.
    const QColor gridColour = palette().color(QPalette::Mid);
    p.setPen(palette().color(QPalette::Text));
    const double xStep = niceStep(m_x1 - m_x0, std::max(2, r.width() / 90));
    for (double x = std::ceil(m_x0 / xStep) * xStep; x <= m_x1; x += xStep) {
        const double px = xToPixel(x, r);
        p.setPen(gridColour);
        p.drawLine(QPointF(px, r.top()), QPointF(px, r.bottom()));
        p.setPen(palette().color(QPalette::Text));
        // Centred under its line, the label of a line near the right edge would run past
        // the window's edge and lose its last digits: it moves left as far as it must.
        const QString text = tickText(x, xStep);
        const double overhang = px + p.fontMetrics().horizontalAdvance(text) / 2.0 + 1 - width();
        p.drawText(QRectF(px - 45 - std::max(0.0, overhang), r.bottom() + 2, 90, kMarginBottom - 4),
                   Qt::AlignCenter, text);
    }
    const double yStep = niceStep(m_y1 - m_y0, std::max(2, r.height() / 40));
    for (double y = std::ceil(m_y0 / yStep) * yStep; y <= m_y1; y += yStep) {
        const double py = yToPixel(y);
        p.setPen(gridColour);
        p.drawLine(QPointF(r.left(), py), QPointF(r.right(), py));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRectF(0, py - 8, kMarginLeft - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   tickText(y, yStep));
    }
    p.drawRect(r);

    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Tall bars wait in m_bars until something is drawn over them or the frame ends.
    auto flushBars = [&] {
        if (m_barsDirty.isEmpty())
            return;
        p.drawImage(r.topLeft() + m_barsDirty.topLeft(), m_bars, m_barsDirty);
        m_barsDrawn = m_barsDirty;
        m_barsDirty = {};
    };
    for (int i = 0; i < count; ++i) {
        if (!shown(i))
            continue;
        const PlotSeries& s = m_data.series(i);
        // A cosmetic pen of one pixel takes the rasteriser's fastest road for lines.
        p.setPen(QPen(seriesColour(i), 0));
        // Runs of points drawn as polylines: a path of thousands of elements would be
        // stroked as one shape, which costs far more than the lines.
        m_run.clear();
        auto flush = [&] {
            if (m_run.size() > 1) {
                flushBars();
                p.drawPolyline(m_run.data(), int(m_run.size()));
            }
            m_run.clear();
        };
        auto addPoint = [&](double px, double v) {
            if (!std::isfinite(v)) {
                flush(); // a gap where the value is no number
                return;
            }
            m_run.emplace_back(px, yToPixel(v));
        };
        const auto range = PlotReduction::indexRange(s, m_axis, m_x0, m_x1);
        if (range.to - range.from <= 2 * qsizetype(r.width())) {
            // Few enough to draw each, with a neighbour on each side so the line leaves
            // the view instead of stopping at its edge.
            const qsizetype from = std::max<qsizetype>(range.from - 1, 0);
            const qsizetype to = std::min(range.to + 1, s.size());
            for (qsizetype k = from; k < to; ++k)
                addPoint(xToPixel(PlotReduction::xAt(s, m_axis, k), r), s.valueAt(k));
        } else {
            // Each pixel column is one bar from its least to its greatest value, stretched
            // to meet the bar before it so the curve stays whole.
            barSpans(columns[i], r);
            qint64 pixels = 0;
            for (const PlotBars::Span& b : m_spans)
                pixels += std::max(0, b.bottom - b.top + 1);
            const QColor colour = seriesColour(i);
            if (pixels <= kTallBars * qint64(m_spans.size())) {
                // Short bars: filled spans of one column cost less than cutting them up.
                flushBars();
                for (size_t c = 0; c < m_spans.size(); ++c)
                    if (m_spans[c].top <= m_spans[c].bottom)
                        p.fillRect(r.left() + int(c), m_spans[c].top, 1,
                                   m_spans[c].bottom - m_spans[c].top + 1, colour);
            } else {
                // Tall bars: cut across into rectangles, written a row at a time into an
                // image of the plot's area that is put on the screen once.
                m_rects.clear();
                PlotBars::cut(m_spans, m_rects, m_bands);
                paintBars(r, colour.rgba());
            }
        }
        flush();
    }

    flushBars();

    for (int k = 0; k < 2; ++k) {
        if (!m_cursor[k])
            continue;
        p.setPen(QPen(palette().color(QPalette::Text), 1, k == 0 ? Qt::DashLine : Qt::DotLine));
        const double px = xToPixel(*m_cursor[k], r);
        p.drawLine(QPointF(px, r.top()), QPointF(px, r.bottom()));
        p.drawText(QPointF(px + 3, r.top() + 12),
                   k == 0 ? QStringLiteral("1") : QStringLiteral("2"));
    }
}

void PlotCanvas::barSpans(const QList<std::optional<PlotReduction::Column>>& columns,
                          const QRect& r) {
    // Rows beyond the plot's edges are clipped away; held just outside them they stay
    // whole numbers whatever the scale, and the bars inside keep their ends.
    const double above = r.top() - 1;
    const double below = r.bottom() + 1;
    auto row = [&](double y) {
        const double px = r.bottom() - (y - m_y0) / (m_y1 - m_y0) * r.height();
        return int(std::floor(std::max(above, std::min(below, px))));
    };
    m_spans.assign(size_t(columns.size()), PlotBars::Span{1, 0});
    std::optional<std::pair<int, int>> before;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const auto& col = columns[c];
        if (!col) {
            before.reset();
            continue;
        }
        const int max = row(col->max);
        const int min = row(col->min);
        int top = max;
        int bottom = min;
        if (before) {
            top = std::min(top, before->second);
            bottom = std::max(bottom, before->first);
        }
        m_spans[size_t(c)] = {std::max(top, r.top()), std::min(bottom, r.bottom())};
        before = {max, min};
    }
}

void PlotCanvas::paintBars(const QRect& r, QRgb colour) {
    if (m_bars.size() != r.size()) {
        m_bars = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
        m_bars.fill(0);
        m_barsDrawn = {};
    }
    uchar* const bits = m_bars.bits();
    const qsizetype stride = m_bars.bytesPerLine();
    if (m_barsDirty.isEmpty() && !m_barsDrawn.isEmpty()) {
        // Only what the last bars covered needs clearing.
        for (int y = m_barsDrawn.top(); y <= m_barsDrawn.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + m_barsDrawn.left(),
                        m_barsDrawn.width(), QRgb(0));
        m_barsDrawn = {};
    }
    // A plain loop would store a pixel at a time; eight at a time fill the rows of wide
    // rectangles several times faster.
    QRgb eight[8];
    std::fill_n(eight, 8, colour);
    for (QRect b : m_rects) {
        b.translate(0, -r.top()); // x is already the column
        m_barsDirty |= b;
        for (int y = b.top(); y <= b.bottom(); ++y) {
            QRgb* px = reinterpret_cast<QRgb*>(bits + y * stride) + b.left();
            int n = b.width();
            for (; n >= 8; n -= 8, px += 8)
                std::memcpy(px, eight, sizeof eight);
            std::fill_n(px, n, colour);
        }
    }
}

void PlotCanvas::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    const double factor = std::pow(kZoomPerNotch, notches);
    const double span = std::clamp(m_span * factor, kMinSpan, kMaxSpan);
    if (!m_following) {
        // The x under the pointer stays where it is.
        const double at = pixelToX(event->position().x(), plotRect());
        m_x0 = at - (at - m_x0) * (span / m_span);
        m_x1 = m_x0 + span;
    }
    m_span = span;
    emit spanChanged(m_span);
    update();
}

void PlotCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragFrom = event->position().toPoint();
    m_dragged = false;
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragFrom)
        return;
    const QPoint at = event->position().toPoint();
    if (!m_dragged && (at - *m_dragFrom).manhattanLength() < kDragThreshold)
        return;
    if (!m_dragged && m_following) {
        m_following = false;
        emit followingStopped();
    }
    m_dragged = true;
    const QRect r = plotRect();
    const double dx = double(at.x() - m_dragFrom->x()) / std::max(1, r.width()) * (m_x1 - m_x0);
    m_x0 -= dx;
    m_x1 -= dx;
    m_dragFrom = at;
    update();
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragFrom)
        return;
    if (!m_dragged)
        placeCursor(event->modifiers() & Qt::ShiftModifier ? 1 : 0,
                    pixelToX(event->position().x(), plotRect()));
    m_dragFrom.reset();
}

void PlotCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        clearCursors();
        return;
    }
    QWidget::keyPressEvent(event);
}
