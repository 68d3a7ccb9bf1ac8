/*
 * Keeps log lines in a deque with a running count of wrapped rows per line, and paints only the
 * rows in sight, drawing glyphs straight into fixed-width columns. Appends go through beginBatch()
 * and pushLine(); settle() then updates the scroll range, repaints, searches the new lines and
 * sends one notice to assistive technology. wrapOf() decides where each line breaks, and rowsOf(),
 * rowFrom(), rowWidth() and subRowOf() all derive from it, so these must stay consistent with each
 * other. The find bar's matches and the selected match feed painting, selection and whether
 * settle() keeps following the tail. LogScrollBar skips repaints that would not move its handle.
 */
#include "ui/LogView.h"

#include "ui/FindBar.h"
#include "ui/LogViewAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <utility>

// A stream moves the scroll bar on every frame, mostly by less than a pixel; the bar
// repaints (tall fills and lines of its style) only when its handle really moved.
class LogScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // The range for the lines and, when following them, the value at its end, as one
    // change: the step between them would be a handle the user never sees.
    void setRows(int maximum, int page, bool followTail) {
        // Set while range, page and value change together, so sliderChange() skips the in-between
        // states; one check at the end compares the final handle with the one last painted.
        m_settling = true;
        setRange(0, maximum);
        setPageStep(page);
        setSingleStep(1);
        // Set after setRange(), so the value lands on the new maximum rather than being clamped to
        // the old range.
        if (followTail)
            setValue(maximum);
        m_settling = false;
        repaintIfMoved();
    }

protected:
    // The base sliderChange() repaints on any change; here value, range and step changes repaint
    // only through repaintIfMoved(), and every other kind still goes to the base.
    void sliderChange(SliderChange change) override {
        if (change != SliderValueChange && change != SliderRangeChange &&
            change != SliderStepsChange) {
            QScrollBar::sliderChange(change);
            return;
        }
        if (!m_settling)
            repaintIfMoved();
    }

private:
    // Compares the handle rectangle the style computes, and whether the value sits at either end,
    // with the state last painted; update() is called only if one of them differs. The first call
    // always repaints, because m_handle starts as a null rectangle.
    void repaintIfMoved() {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarSlider, this);
        // The arrows grey out at the ends.
        const std::pair<bool, bool> atEnds{value() == minimum(), value() == maximum()};
        if (handle == m_handle && atEnds == m_atEnds)
            return;
        m_handle = handle;
        m_atEnds = atEnds;
        update();
    }

    bool m_settling = false;
    QRect m_handle;
    std::pair<bool, bool> m_atEnds{false, false};
};

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent), m_bar(new LogScrollBar(Qt::Vertical, this)) {
    // setVerticalScrollBar() gives the scroll area ownership of m_bar, which is kept for its
    // setRows().
    setVerticalScrollBar(m_bar);
    installLogViewAccessibility();
    // Columns are computed as width / m_charWidth, which holds only in a fixed-pitch font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::TypeWriter);
    setFont(fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Lines wrap, so nothing lies to the right; a bar that comes and goes would change
    // the width and with it the wrapping it depends on.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that appears once content outgrows the view would narrow the viewport and force the
    // lines to wrap again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // The view paints every pixel itself, row by row: a fill of the whole viewport
    // first would be drawn twice, and fills that tall are handed to helper threads.
    viewport()->setAutoFillBackground(false);
    // Qt does not erase before painting, so paintEvent must cover every pixel: each row and the
    // strips below the last line.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // relayout() indexes m_lines, which starts out holding one empty line, so it is never empty
    // here.
    updateMetrics();
}

void LogView::updateMetrics() {
    const QFontMetrics fm(font());
    // Both are divisors in visibleRows(), columnsThatFit() and posAt(), hence the floor of 1; the
    // width of 'M' stands for every cell.
    m_lineHeight = std::max(1, fm.lineSpacing());
    m_charWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    m_ascent = fm.ascent();
    // The raw fonts serve drawRow()'s glyph path; the bold one is used for style runs marked bold.
    m_rawFont = QRawFont::fromFont(font());
    QFont bold = font();
    bold.setBold(true);
    m_rawBold = QRawFont::fromFont(bold);
    // The cached glyph positions are multiples of the old m_charWidth, so they are rebuilt at the
    // next draw.
    m_glyphPositions.clear(); // the columns of the old font
    relayout();
    viewport()->update();
}

int LogView::visibleRows() const {
    // Counts whole rows only: a height of 100 with a line height of 16 gives 6.
    return std::max(1, viewport()->height() / m_lineHeight);
}

int LogView::columnsThatFit() const {
    return std::max(1, viewport()->width() / m_charWidth);
}

qsizetype LogView::lineAtRow(qsizetype row) const {
    const auto it = std::upper_bound(m_rowEnd.begin(), m_rowEnd.end(), row);
    return std::min(qsizetype(it - m_rowEnd.begin()), qsizetype(m_lines.size()) - 1);
}

void LogView::addLines(QStringView text) {
    qsizetype start = 0;
    for (;;) {
        // "a\nb" gives "a" and "b"; a trailing '\n' gives an empty last line, and empty text gives
        // one empty line.
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        pushLine(text.mid(start, nl < 0 ? -1 : nl - start).toString());
        if (nl < 0)
            break;
        start = nl + 1;
    }
}

LogView::Wrap LogView::wrapOf(QStringView line) const {
    const qsizetype width = m_columns;
    // Below 6 columns the line wraps plainly; from 6 up, first stays at least 4 and rest at least
    // 6, so rowsOf() never divides by zero.
    if (line.size() <= width || width < 6)
        return {width, width};
    // Hex text is pairs one space apart; three in a row near the line's end tell it from
    // other text, and where the pairs fall. A sent line may end in its tail as typed
    // (" $0D"), so the pairs are looked for a little before the end too.
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    const auto pairAt = [&](qsizetype i) {
        return i >= 0 && isHex(line[i]) && isHex(line[i + 1]) &&
               (i + 2 == line.size() || line[i + 2] == u' ');
    };
    constexpr qsizetype kTailRoom = 40;
    qsizetype end = -1;
    // Scans backwards from the last possible pair, at most kTailRoom columns, stopping at column 6
    // so that pairAt(i - 6) stays inside the line.
    for (qsizetype i = line.size() - 2; i >= std::max<qsizetype>(6, line.size() - kTailRoom); --i) {
        if (pairAt(i) && pairAt(i - 3) && pairAt(i - 6)) {
            // end is the column just past the last pair of the run of three.
            end = i + 2;
            break;
        }
    }
    if (end < 0)
        return {width, width};
    // For "4F 4B 0D" (size 8), the pairs at 6, 3 and 0 match, end is 8, and phase is 6 % 3 = 0.
    const qsizetype phase = (end - 2) % 3; // pairs start at columns of this remainder
    // The widest first row, up to the full width, after which the next pair starts: with width 10
    // and phase 0, first is 9 (pairs at 0, 3, 6, 9). rest is a multiple of 3, so every later row
    // also starts on a pair.
    const qsizetype first = width - ((width - phase) % 3 + 3) % 3;
    return {first, width - width % 3};
}

qsizetype LogView::rowsOf(QStringView line) const {
    if (line.size() <= m_columns)
        return 1;
    // Ceiling division over what follows the first row: with size 25, first 9 and rest 9, this is
    // 1 + (16 + 8) / 9 = 3 rows (0–8, 9–17, 18–24).
    const Wrap wrap = wrapOf(line);
    return 1 + (line.size() - wrap.first + wrap.rest - 1) / wrap.rest;
}

qsizetype LogView::rowFrom(QStringView line, qsizetype sub) const {
    if (sub == 0)
        return 0;
    const Wrap wrap = wrapOf(line);
    // Row sub starts after the first row plus sub - 1 full rows.
    return wrap.first + (sub - 1) * wrap.rest;
}

qsizetype LogView::rowWidth(QStringView line, qsizetype sub) const {
    const Wrap wrap = wrapOf(line);
    // The last row's width can run past the line's end; callers clamp it to the characters left.
    return sub == 0 ? wrap.first : wrap.rest;
}

qsizetype LogView::subRowOf(QStringView line, qsizetype column) const {
    const Wrap wrap = wrapOf(line);
    if (column < wrap.first)
        return 0;
    // The clamp keeps the line's end on its last row. With size 18, first 9 and rest 9 there are 2
    // rows; column 18 would compute row 2 and is clamped to row 1.
    return std::min(1 + (column - wrap.first) / wrap.rest, rowsOf(line) - 1);
}

void LogView::pushLine(QString line, std::vector<StyleRun> runs) {
    // The new line's end row is the previous running total plus its own rows, so an append never
    // walks earlier lines.
    const qsizetype rows = (m_rowEnd.empty() ? 0 : m_rowEnd.back()) + rowsOf(line);
    // Keyed by the index the line is about to get; lines are only appended, so m_styled stays in
    // line order for the lower_bound calls in paintEvent.
    if (!runs.empty())
        m_styled.emplace_back(qsizetype(m_lines.size()), std::move(runs));
    m_lines.push_back(std::move(line));
    m_rowEnd.push_back(rows);
}

void LogView::resetLines() {
    // Afterwards m_lines and m_rowEnd are empty, and rowCount() and lineAtRow() need at least one
    // line, so callers push one right away.
    m_unsettled.reset();
    m_styled.clear();
    m_lines.clear();
    m_rowEnd.clear();
    m_charEnd.clear();
}

void LogView::rebuildRows() {
    // A full pass over every line, needed only when the number of columns changed or rows were
    // copied at another width.
    m_rowEnd.resize(m_lines.size());
    qsizetype rows = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        rows += rowsOf(m_lines[i]);
        m_rowEnd[i] = rows;
    }
}

void LogView::relayout() {
    QScrollBar* v = verticalScrollBar();
    // Read before the range changes, so it reflects what the reader saw.
    const bool atEnd = v->value() >= v->maximum();
    const qsizetype columns = columnsThatFit();
    if (columns == m_columns) {
        updateScrollBars(atEnd);
        return;
    }
    // A reader who scrolled back keeps the text at the top of the view in sight.
    const qsizetype topLine = lineAtRow(v->value());
    const QString& top = m_lines[std::size_t(topLine)];
    const qsizetype topColumn = rowFrom(top, v->value() - rowStart(topLine));
    m_columns = columns;
    rebuildRows();
    updateScrollBars(atEnd);
    // A reader who was following was already moved to the new end by updateScrollBars(true).
    if (!atEnd)
        v->setValue(
            int(std::min<qsizetype>(rowStart(topLine) + subRowOf(top, topColumn), INT_MAX)));
}

void LogView::appendPlainText(const QString& text) {
    // Settles at once; addLine() leaves that to the caller's next settle().
    beginBatch();
    addLines(text);
    settle();
}

void LogView::addLine(QString line) {
    beginBatch();
    pushLine(std::move(line));
}

void LogView::addLine(QString line, std::vector<StyleRun> runs) {
    beginBatch();
    pushLine(std::move(line), std::move(runs));
}

void LogView::beginBatch() {
    // Calls while a batch is open leave its start alone, so firstLine is the first line added
    // since the last settle().
    if (m_unsettled)
        return;
    // An empty view holds one empty line, which the first line replaces.
    const bool wasEmpty = isEmpty();
    if (wasEmpty)
        resetLines();
    m_unsettled = Unsettled{qsizetype(m_lines.size()), wasEmpty};
}

bool LogView::settle() {
    if (!m_unsettled)
        return false;
    const Unsettled added = *m_unsettled;
    m_unsettled.reset();
    // The range still ends where the reader last saw it, so this is whether they follow. A
    // reader on a match stays on it, as one who scrolled back does.
    QScrollBar* v = verticalScrollBar();
    // The range is not yet extended, so a value at its maximum means the reader was at the end;
    // with the find bar open and a match shown, the view stays where it is.
    const bool following = v->value() >= v->maximum() && !(findOpen() && m_currentMatch);
    updateScrollBars(following);
    viewport()->update();
    // With the batch starting at row 100, a row count of 130 and 25 visible rows, 30 new rows ≥
    // 25, so the view was filled.
    const bool filled =
        following && rowCount() - rowStart(added.firstLine) >= qsizetype(visibleRows());
    // Only the new lines are searched. When the view was empty, the old lines are gone, so the
    // matches are rebuilt from scratch.
    if (findOpen()) {
        if (added.wasEmpty)
            searchAll();
        else
            searchLinesFrom(added.firstLine);
    }
    // Assistive technology hears of every batch; nobody listening costs nothing.
    if (!logViewNoticesWanted())
        return filled;
    QString text;
    for (auto i = std::size_t(added.firstLine); i < m_lines.size(); ++i) {
        // Each new line is preceded by its line break, except the first line of a view that was
        // empty.
        if (i || !added.wasEmpty)
            text += QLatin1Char('\n');
        text += m_lines[i];
    }
    const qsizetype insertAt = added.wasEmpty ? 0 : charStart(added.firstLine) - 1;
    QAccessibleTextInsertEvent event(this, int(insertAt), text);
    sendLogViewNotice(&event);
    return filled;
}

void LogView::setPlainText(const QString& text) {
    // Captured before the reset, so the update notice carries the old text.
    const std::optional<QString> before = textIfTold();
    resetLines();
    addLines(text);
    afterReplace(before);
}

void LogView::copyLinesFrom(const LogView& other) {
    const std::optional<QString> before = textIfTold();
    m_lines = other.m_lines;
    m_styled = other.m_styled;
    m_charEnd = other.m_charEnd;
    // m_charEnd is reused because the lines are identical; the row ends are reused only when both
    // views wrap at the same width.
    if (other.m_columns == m_columns)
        m_rowEnd = other.m_rowEnd;
    else
        rebuildRows();
    afterReplace(before);
}

std::optional<QString> LogView::textIfTold() const {
    if (!logViewNoticesWanted())
        return std::nullopt;
    return toPlainText();
}

void LogView::afterReplace(const std::optional<QString>& before) {
    // Old positions may point past the new lines, so the selection collapses to the start.
    m_anchor = m_cursor = Pos{};
    if (findOpen())
        searchAll();
    updateScrollBars(true);
    viewport()->update();
    if (before) {
        QAccessibleTextUpdateEvent event(this, 0, *before, toPlainText());
        sendLogViewNotice(&event);
    }
}

QString LogView::toPlainText() const {
    qsizetype size = 0;
    for (const QString& l : m_lines)
        size += l.size() + 1;
    QString out;
    // One extra character per line covers the separators, with a spare one for the last line.
    out.reserve(size);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i)
            out += QLatin1Char('\n');
        out += m_lines[i];
    }
    return out;
}

void LogView::clear() {
    setPlainText(QString());
}

qsizetype LogView::charStart(qsizetype line) const {
    // m_charEnd[i] is the offset where line i + 1 starts. It is extended on demand up to the
    // requested line, which must not exceed the line count. For "ab" and "c" it holds 3, then 5.
    while (qsizetype(m_charEnd.size()) < line) {
        const std::size_t i = m_charEnd.size();
        m_charEnd.push_back((i ? m_charEnd[i - 1] : 0) + m_lines[i].size() + 1);
    }
    return line ? m_charEnd[std::size_t(line - 1)] : 0;
}

qsizetype LogView::characterCount() const {
    // The start of the last line plus its length, with no trailing break: "ab\nc" gives 3 + 1 = 4.
    return charStart(qsizetype(m_lines.size()) - 1) + m_lines.back().size();
}

LogView::Pos LogView::posOfOffset(qsizetype offset) const {
    const qsizetype last = qsizetype(m_lines.size()) - 1;
    // characterCount() also fills m_charEnd for every line before the last, which the search below
    // reads.
    offset = std::clamp<qsizetype>(offset, 0, characterCount());
    const auto begin = m_charEnd.begin();
    const qsizetype line = std::upper_bound(begin, begin + last, offset) - begin;
    return Pos{line, offset - charStart(line)};
}

void LogView::updateScrollBars(bool followTail) {
    // Rows that do not fit; the value is clamped because QScrollBar counts in int.
    const qsizetype range = std::max<qsizetype>(0, rowCount() - visibleRows());
    m_bar->setRows(int(std::min<qsizetype>(range, INT_MAX)), visibleRows(), followTail);
}

void LogView::drawRow(QPainter& painter, QStringView text, int y, int x, const QRawFont* font) {
    const QRawFont& raw = font && font->isValid() ? *font : m_rawFont;
    const auto size = text.size();
    m_glyphs.resize(std::size_t(size));
    int glyphs = int(size);
    // The glyph path is taken only when every UTF-16 unit maps to exactly one glyph and none is
    // glyph 0 (a glyph the font lacks).
    const bool drawn = raw.isValid() &&
                       raw.glyphIndexesForChars(text.data(), int(size), m_glyphs.data(), &glyphs) &&
                       glyphs == size &&
                       std::find(m_glyphs.begin(), m_glyphs.end(), 0u) == m_glyphs.end();
    if (!drawn) {
        // A character the font lacks (or a pair of surrogates) takes the text engine's
        // road, which finds it in another font.
        painter.drawText(x, y + m_ascent, text.toString());
        return;
    }
    // Positions are shared by all rows and only grow; cell i sits at i × m_charWidth.
    if (m_glyphPositions.size() < std::size_t(size)) {
        const auto had = m_glyphPositions.size();
        m_glyphPositions.resize(std::size_t(size));
        for (auto i = had; i < m_glyphPositions.size(); ++i)
            m_glyphPositions[i] = QPointF(qreal(i) * m_charWidth, 0);
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setRawData(m_glyphs.data(), m_glyphPositions.data(), int(size));
    painter.drawGlyphRun(QPointF(x, y + m_ascent), run);
}

void LogView::drawStyledRow(QPainter& painter, QStringView line, qsizetype from, qsizetype length,
                            const std::vector<StyleRun>& runs, int y) {
    // The pen is restored after each run so gaps draw in the plain colour.
    const QPen plain = painter.pen();
    const qsizetype end = from + length;
    qsizetype at = from;
    const auto segment = [&](qsizetype a, qsizetype b, const QRawFont* font) {
        if (b > a)
            drawRow(painter, line.sliced(a, b - a), y, int((a - from) * m_charWidth), font);
    };
    // Each run's overlap with the row is drawn in its style, and the gap before it plainly. With
    // from 0, length 10 and a run from 3 of length 4: plain 0–3, styled 3–7, plain 7–10.
    for (const StyleRun& r : runs) {
        const qsizetype a = std::max(at, r.start);
        const qsizetype b = std::min(end, r.start + r.length);
        if (b <= a)
            continue;
        segment(at, a, nullptr);
        // A zero foreground keeps the plain pen colour.
        painter.setPen(r.style.foreground ? QColor::fromRgba(r.style.foreground) : plain.color());
        segment(a, b, r.style.bold ? &m_rawBold : nullptr);
        painter.setPen(plain);
        at = b;
    }
    segment(at, end, nullptr);
}

void LogView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    const int width = viewport()->width();
    p.setPen(pal.color(QPalette::Text));
    p.setFont(font());

    const Pos selFrom = std::min(m_anchor, m_cursor);
    const Pos selTo = std::max(m_anchor, m_cursor);
    const bool hasSelection = !(m_anchor == m_cursor);
    // The scroll value is a row number; painting starts at that row's line and sub-row.
    const qsizetype firstRow = verticalScrollBar()->value();
    qsizetype index = lineAtRow(firstRow);
    qsizetype sub = firstRow - rowStart(index);

    // One extra row covers a partly visible row at the bottom.
    const int rows = visibleRows() + 1;
    // The matches are in text order: those of the first line in sight, then onwards.
    auto match = std::lower_bound(m_matches.begin(), m_matches.end(), index,
                                  [](const TextMatch& m, qsizetype line) { return m.line < line; });
    const QColor mark(255, 190, 0, 110);
    auto styled = std::lower_bound(m_styled.begin(), m_styled.end(), index,
                                   [](const std::pair<qsizetype, std::vector<StyleRun>>& s,
                                      qsizetype line) { return s.first < line; });
    int row = 0;
    for (; row < rows && index < qsizetype(m_lines.size()); ++row) {
        const QString& line = m_lines[std::size_t(index)];
        const qsizetype from = rowFrom(line, sub);
        const qsizetype rowLength = rowWidth(line, sub);
        // The row reaches the line's end, so the next row begins the next line.
        const bool lastRow = from + rowLength >= line.size();
        const int y = row * m_lineHeight;
        // Layers in order: base, run backgrounds, find marks, selection, then text.
        p.fillRect(QRect(0, y, width, m_lineHeight), pal.color(QPalette::Base));
        const std::vector<StyleRun>* runs =
            styled != m_styled.end() && styled->first == index ? &styled->second : nullptr;
        if (runs) {
            for (const StyleRun& r : *runs) {
                const qsizetype a = std::max(from, r.start);
                const qsizetype b = std::min(from + rowLength, r.start + r.length);
                if (r.style.background && b > a)
                    p.fillRect(QRect(int((a - from) * m_charWidth), y, int((b - a) * m_charWidth),
                                     m_lineHeight),
                               QColor::fromRgba(r.style.background));
            }
        }
        // match only moves forward as lines pass, so each line sees just its own matches.
        for (auto m = match; m != m_matches.end() && m->line == index; ++m) {
            const qsizetype a = std::max(from, m->column);
            const qsizetype b = std::min(from + rowLength, m->column + m->length);
            if (b > a)
                p.fillRect(QRect(int((a - from) * m_charWidth), y, int((b - a) * m_charWidth),
                                 m_lineHeight),
                           mark);
        }
        if (hasSelection && index >= selFrom.line && index <= selTo.line) {
            // The cell after the line's end stands for its line break.
            const qsizetype rowEnd = lastRow ? line.size() + 1 : from + rowLength;
            const qsizetype a = std::max(from, index == selFrom.line ? selFrom.column : 0);
            const qsizetype b = std::min(rowEnd, index == selTo.line ? selTo.column : rowEnd);
            if (b > a)
                p.fillRect(QRect(int((a - from) * m_charWidth), y, int((b - a) * m_charWidth),
                                 m_lineHeight),
                           pal.color(QPalette::Highlight));
        }
        // A row at or past the end, such as an empty line's only row, has no text to draw.
        if (from < line.size()) {
            if (runs)
                drawStyledRow(p, line, from, std::min(rowLength, line.size() - from), *runs, y);
            else
                drawRow(p, QStringView(line).mid(from, rowLength), y);
        }
        // The iterators skip entries for lines already passed, keeping the walk linear.
        if (lastRow) {
            ++index;
            sub = 0;
            while (match != m_matches.end() && match->line < index)
                ++match;
            while (styled != m_styled.end() && styled->first < index)
                ++styled;
        } else {
            ++sub;
        }
    }
    // Below the last line, in strips lower than the height from which fills go to helper
    // threads.
    constexpr int kStrip = 64;
    const int height = viewport()->height();
    // Covers the space below the last line, which WA_OpaquePaintEvent leaves unerased.
    for (int y = row * m_lineHeight; y < height; y += kStrip)
        p.fillRect(QRect(0, y, width, std::min(kStrip, height - y)), pal.color(QPalette::Base));
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The wrap is updated before the find bar is placed against the new viewport.
    relayout();
    placeFindBar();
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
}

LogView::Pos LogView::posAt(const QPoint& point) const {
    const int y = point.y();
    // Floor division, so a drag above the view reaches earlier rows: y = -1 with a line height of
    // 16 gives -1.
    const qsizetype row = verticalScrollBar()->value() +
                          (y >= 0 ? y / m_lineHeight : (y - m_lineHeight + 1) / m_lineHeight);
    const qsizetype clamped = std::clamp<qsizetype>(row, 0, rowCount() - 1);
    Pos pos;
    pos.line = lineAtRow(clamped);
    const QString& line = m_lines[std::size_t(pos.line)];
    const qsizetype sub = clamped - rowStart(pos.line);
    const qsizetype from = rowFrom(line, sub);
    // Adding half a cell rounds to the nearest cell boundary, so a click on a character's right
    // half lands after it.
    const qsizetype column =
        std::clamp<qsizetype>((point.x() + m_charWidth / 2) / m_charWidth, 0, rowWidth(line, sub));
    pos.column = std::min(from + column, line.size());
    return pos;
}

void LogView::selectionChanged() {
    viewport()->update();
    // Offsets are computed, and m_charEnd filled, only while someone listens.
    if (logViewNoticesWanted()) {
        const Pos from = std::min(m_anchor, m_cursor);
        const Pos to = std::max(m_anchor, m_cursor);
        QAccessibleTextSelectionEvent event(this, int(offsetOf(from)), int(offsetOf(to)));
        sendLogViewNotice(&event);
    }
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press collapses the selection to the clicked point; a drag then moves only the cursor.
        m_anchor = m_cursor = posAt(event->position().toPoint());
        selectionChanged();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        m_cursor = posAt(event->position().toPoint());
        selectionChanged();
    }
}

QString LogView::selectedText() const {
    return textBetween(std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor));
}

QString LogView::textBetween(const Pos& from, const Pos& to) const {
    // An empty or reversed range gives an empty string; otherwise lines are joined by '\n' as in
    // toPlainText().
    if (!(from < to))
        return {};
    QString out;
    for (qsizetype i = from.line; i <= to.line; ++i) {
        const QString& line = m_lines[std::size_t(i)];
        const qsizetype a = i == from.line ? from.column : 0;
        const qsizetype b = i == to.line ? to.column : line.size();
        out += QStringView(line).mid(a, b - a);
        if (i != to.line)
            out += QLatin1Char('\n');
    }
    return out;
}

void LogView::selectAll() {
    m_anchor = Pos{};
    // The end of the last line, so the selection spans the whole text.
    m_cursor = Pos{qsizetype(m_lines.size()) - 1, m_lines.back().size()};
    selectionChanged();
}

void LogView::copy() const {
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void LogView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        openFind();
        return;
    }
    // F3 and Escape are taken only while the find bar is open; otherwise they go to the base
    // class. Shift+F3 goes backwards.
    if (findOpen() && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_Escape)) {
        if (event->key() == Qt::Key_Escape)
            closeFind();
        else
            goToMatch(event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // Copy is disabled when the selection is empty.
    QAction* copyAction = menu.addAction(tr("Copy"), this, &LogView::copy);
    copyAction->setEnabled(!selectedText().isEmpty());
    menu.addAction(tr("Select All"), this, &LogView::selectAll);
    // The shortcut is only shown in the menu; Ctrl+F itself is handled in keyPressEvent.
    QAction* find = menu.addAction(QStringLiteral("Find\u2026"), this, &LogView::openFind);
    find->setShortcut(QKeySequence::Find);
    if (!m_menuActions.isEmpty()) {
        menu.addSeparator();
        menu.addActions(m_menuActions);
    }
    menu.exec(event->globalPos());
}

void LogView::addMenuAction(QAction* action) {
    m_menuActions.append(action);
}

bool LogView::findOpen() const {
    return m_findBar && !m_findBar->isHidden();
}

void LogView::openFind() {
    if (!m_findBar) {
        // Created and connected once; later calls reuse it.
        m_findBar = new FindBar(this);
        connect(m_findBar, &FindBar::queryChanged, this, [this] {
            searchAll();
            // As the user types, the first match from the top of the view on is shown.
            if (!m_matches.empty())
                goToMatch(false);
        });
        connect(m_findBar, &FindBar::nextRequested, this, [this] { goToMatch(false); });
        connect(m_findBar, &FindBar::previousRequested, this, [this] { goToMatch(true); });
        connect(m_findBar, &FindBar::closed, this, &LogView::closeFind);
    }
    placeFindBar();
    // Only a bar that was closed searches again, so reopening an open bar keeps the match shown.
    const bool wasOpen = findOpen();
    m_findBar->open();
    if (!wasOpen)
        searchAll();
}

void LogView::closeFind() {
    if (m_findBar)
        m_findBar->hide();
    // With no matches or current match, painting draws no marks and settle() follows the tail
    // again.
    m_matches.clear();
    m_currentMatch.reset();
    viewport()->update();
    setFocus(Qt::OtherFocusReason);
}

void LogView::placeFindBar() {
    if (!m_findBar)
        return;
    const QRect area = viewport()->geometry();
    // At least 320 pixels wide, but never wider than the viewport, aligned to its top-right
    // corner.
    const int width = std::min(area.width(), std::max(320, m_findBar->sizeHint().width()));
    m_findBar->setGeometry(area.right() + 1 - width, area.top(), width,
                           m_findBar->sizeHint().height());
}

void LogView::searchAll() {
    m_matches.clear();
    m_currentMatch.reset();
    // The query is taken from the bar on each full search.
    if (m_findBar)
        m_search.setQuery(m_findBar->query());
    searchLinesFrom(0);
}

void LogView::searchLinesFrom(qsizetype firstLine) {
    // Lines are searched in order from firstLine, so the matches stay in text order.
    for (auto i = std::size_t(firstLine); i < m_lines.size(); ++i)
        m_search.findIn(m_lines[i], qsizetype(i), m_matches);
    reportMatches();
    viewport()->update();
}

// Next or previous from the match shown; with none shown, from the top of the view.
void LogView::goToMatch(bool backwards) {
    if (m_matches.empty()) {
        reportMatches();
        return;
    }
    const std::size_t count = m_matches.size();
    std::size_t next;
    if (m_currentMatch) {
        // Wraps around: with 5 matches, going back from match 0 shows match 4.
        next = backwards ? (*m_currentMatch + count - 1) % count : (*m_currentMatch + 1) % count;
    } else {
        // The first match on or after the top line in sight; if none follows, at equals count and
        // going forward wraps to 0.
        const qsizetype top = lineAtRow(verticalScrollBar()->value());
        const auto first =
            std::lower_bound(m_matches.begin(), m_matches.end(), top,
                             [](const TextMatch& m, qsizetype line) { return m.line < line; });
        const std::size_t at = std::size_t(first - m_matches.begin());
        // Going backwards picks the match just before the top line.
        next = backwards ? (at + count - 1) % count : at % count;
    }
    showMatch(next);
}

void LogView::showMatch(std::size_t index) {
    m_currentMatch = index;
    const TextMatch& m = m_matches[index];
    m_anchor = Pos{m.line, m.column};
    m_cursor = Pos{m.line, m.column + m.length};
    // Scrolled into sight, near the middle when it has to move; a window that shows a
    // match no longer follows the stream, so the match stays where it is.
    QScrollBar* v = verticalScrollBar();
    // The wrapped row that holds the match's first column.
    const qsizetype row = rowStart(m.line) + subRowOf(m_lines[std::size_t(m.line)], m.column);
    // Scrolls only when the row is outside the view, centring it within the scroll range.
    if (row < v->value() || row >= v->value() + visibleRows())
        v->setValue(int(std::clamp<qsizetype>(row - visibleRows() / 2, 0, v->maximum())));
    selectionChanged();
    reportMatches();
}

void LogView::reportMatches() {
    if (!m_findBar)
        return;
    // A 1-based position, or 0 when no match is shown.
    m_findBar->showCount(m_currentMatch ? qsizetype(*m_currentMatch) + 1 : 0,
                         qsizetype(m_matches.size()), m_search.error());
}
