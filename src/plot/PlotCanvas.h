#pragma once

#include "core/PlotBars.h"
#include "core/PlotReduction.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <deque>
#include <optional>
#include <vector>

class PlotData;

// The drawing of the series: one frame costs what its width in pixels costs, whatever the
// history (each series is read as the extremes of its pixel columns). While it follows, the
// view ends at the newest point and is `span` wide; the wheel zooms the x axis around the
// pointer, a drag pans and stops the following. A click puts the
// first cursor, a click with Shift the second; Escape takes both away.
class PlotCanvas : public QWidget {
    Q_OBJECT
public:
    PlotCanvas(const PlotData& data, QWidget* parent = nullptr);

    static QColor seriesColour(int i);

    void setAxis(PlotReduction::Axis axis);
    void setSpan(double span);
    double span() const { return m_span; }
    void setShown(const QList<bool>& shown);
    void setAutoScale(bool on);
    void setFixedScale(double min, double max);
    // Following: the view keeps the newest point at its right edge.
    void setFollowing(bool on);
    bool following() const { return m_following; }
    void clearCursors();

    // The x range in view and the cursors, in the axis' units.
    double viewStart() const { return m_x0; }
    double viewEnd() const { return m_x1; }
    std::optional<double> cursorX(int which) const { return m_cursor[which]; }
    // Puts a cursor as a click there would (which: 0 or 1).
    void placeCursor(int which, double x);

signals:
    void spanChanged(double span);
    // A drag moved the view away from the newest point.
    void followingStopped();
    void cursorsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect plotRect() const;
    void followNewest();
    // The y range of the shown series in view, or the fixed one.
    std::pair<double, double>
    yRange(const QList<QList<std::optional<PlotReduction::Column>>>& columns) const;
    double xToPixel(double x, const QRect& r) const;
    double pixelToX(double px, const QRect& r) const;
    // The rows of each column's bar, into m_spans.
    void barSpans(const QList<std::optional<PlotReduction::Column>>& columns, const QRect& r);
    // Writes m_rects into m_bars in this colour.
    void paintBars(const QRect& r, QRgb colour);

    const PlotData& m_data;
    PlotReduction::Axis m_axis = PlotReduction::Axis::Time;
    double m_span = 10000;
    double m_x0 = 0;
    double m_x1 = 10000;
    QList<bool> m_shown;
    bool m_autoScale = true;
    double m_fixedMin = -1;
    double m_fixedMax = 1;
    // The y range of the last frame, for the wheel's y zoom and the cursors.
    double m_y0 = -1;
    double m_y1 = 1;
    bool m_following = true;
    std::optional<double> m_cursor[2];
    std::optional<QPoint> m_dragFrom;
    // Kept between frames so a frame allocates little.
    std::vector<QPointF> m_run;
    std::vector<PlotBars::Span> m_spans;
    std::vector<QRect> m_rects;
    std::deque<PlotBars::Band> m_bands;
    // Tall bars of this frame in the plot area's pixels, transparent elsewhere: what is in
    // them and not yet drawn, and what the last drawing covered, to be cleared.
    QImage m_bars;
    QRect m_barsDirty;
    QRect m_barsDrawn;
    bool m_dragged = false;
};
