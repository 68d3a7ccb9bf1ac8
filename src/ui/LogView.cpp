#include "ui/LogView.h"

#include "ui/LogViewAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    installLogViewAccessibility();
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::TypeWriter);
    setFont(fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Lines wrap, so nothing lies to the right; a bar that comes and goes would change
    // the width and with it the wrapping it depends on.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    updateMetrics();
}

void LogView::updateMetrics() {
    const QFontMetrics fm(font());
    m_lineHeight = std::max(1, fm.lineSpacing());
    m_charWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    m_ascent = fm.ascent();
    relayout();
    viewport()->update();
}

int LogView::visibleRows() const {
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
    qsizetype rows = m_rowEnd.empty() ? 0 : m_rowEnd.back();
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        const QStringView piece = text.mid(start, nl < 0 ? -1 : nl - start);
        m_lines.emplace_back(piece.toString());
        rows += rowsOf(piece.size());
        m_rowEnd.push_back(rows);
        if (nl < 0)
            break;
        start = nl + 1;
    }
}

void LogView::resetLines() {
    m_lines.clear();
    m_rowEnd.clear();
    m_charEnd.clear();
}

void LogView::rebuildRows() {
    m_rowEnd.resize(m_lines.size());
    qsizetype rows = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        rows += rowsOf(m_lines[i].size());
        m_rowEnd[i] = rows;
    }
}

void LogView::relayout() {
    QScrollBar* v = verticalScrollBar();
    const bool atEnd = v->value() >= v->maximum();
    const qsizetype columns = columnsThatFit();
    if (columns == m_columns) {
        updateScrollBars(atEnd);
        return;
    }
    // A reader who scrolled back keeps the text at the top of the view in sight.
    const qsizetype topLine = lineAtRow(v->value());
    const qsizetype topColumn = (v->value() - rowStart(topLine)) * m_columns;
    m_columns = columns;
    rebuildRows();
    updateScrollBars(atEnd);
    if (!atEnd)
        v->setValue(int(std::min<qsizetype>(rowStart(topLine) + topColumn / m_columns, INT_MAX)));
}

void LogView::appendPlainText(const QString& text) {
    QScrollBar* v = verticalScrollBar();
    const bool atEnd = v->value() >= v->maximum();
    const bool wasEmpty = isEmpty();
    // Assistive technology hears of every batch; nobody listening costs nothing.
    const bool tell = logViewNoticesWanted();
    const qsizetype insertAt = tell && !wasEmpty ? characterCount() : 0;
    if (wasEmpty)
        resetLines();
    addLines(text);
    updateScrollBars(atEnd);
    viewport()->update();
    if (tell) {
        QAccessibleTextInsertEvent event(this, int(insertAt),
                                         wasEmpty ? text : QLatin1Char('\n') + text);
        sendLogViewNotice(&event);
    }
}

void LogView::setPlainText(const QString& text) {
    const std::optional<QString> before = textIfTold();
    resetLines();
    addLines(text);
    afterReplace(before);
}

void LogView::copyLinesFrom(const LogView& other) {
    const std::optional<QString> before = textIfTold();
    m_lines = other.m_lines;
    m_charEnd = other.m_charEnd;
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
    m_anchor = m_cursor = Pos{};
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
    while (qsizetype(m_charEnd.size()) < line) {
        const std::size_t i = m_charEnd.size();
        m_charEnd.push_back((i ? m_charEnd[i - 1] : 0) + m_lines[i].size() + 1);
    }
    return line ? m_charEnd[std::size_t(line - 1)] : 0;
}

qsizetype LogView::characterCount() const {
    return charStart(qsizetype(m_lines.size()) - 1) + m_lines.back().size();
}

LogView::Pos LogView::posOfOffset(qsizetype offset) const {
    const qsizetype last = qsizetype(m_lines.size()) - 1;
    offset = std::clamp<qsizetype>(offset, 0, characterCount());
    const auto begin = m_charEnd.begin();
    const qsizetype line = std::upper_bound(begin, begin + last, offset) - begin;
    return Pos{line, offset - charStart(line)};
}

void LogView::updateScrollBars(bool followTail) {
    QScrollBar* v = verticalScrollBar();
    const qsizetype range = std::max<qsizetype>(0, rowCount() - visibleRows());
    v->setRange(0, int(std::min<qsizetype>(range, INT_MAX)));
    v->setPageStep(visibleRows());
    v->setSingleStep(1);
    if (followTail)
        v->setValue(v->maximum());
}

void LogView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Text));
    p.setFont(font());

    const Pos selFrom = std::min(m_anchor, m_cursor);
    const Pos selTo = std::max(m_anchor, m_cursor);
    const bool hasSelection = !(m_anchor == m_cursor);
    const qsizetype firstRow = verticalScrollBar()->value();
    qsizetype index = lineAtRow(firstRow);
    qsizetype sub = firstRow - rowStart(index);

    const int rows = visibleRows() + 1;
    for (int row = 0; row < rows && index < qsizetype(m_lines.size()); ++row) {
        const QString& line = m_lines[std::size_t(index)];
        const qsizetype from = sub * m_columns;
        const bool lastRow = from + m_columns >= line.size();
        const int y = row * m_lineHeight;
        if (hasSelection && index >= selFrom.line && index <= selTo.line) {
            // The cell after the line's end stands for its line break.
            const qsizetype rowEnd = lastRow ? line.size() + 1 : from + m_columns;
            const qsizetype a = std::max(from, index == selFrom.line ? selFrom.column : 0);
            const qsizetype b = std::min(rowEnd, index == selTo.line ? selTo.column : rowEnd);
            if (b > a)
                p.fillRect(QRect(int((a - from) * m_charWidth), y, int((b - a) * m_charWidth),
                                 m_lineHeight),
                           pal.color(QPalette::Highlight));
        }
        if (from < line.size())
            p.drawText(0, y + m_ascent, line.mid(from, m_columns));
        if (lastRow) {
            ++index;
            sub = 0;
        } else {
            ++sub;
        }
    }
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
}

LogView::Pos LogView::posAt(const QPoint& point) const {
    const int y = point.y();
    const qsizetype row = verticalScrollBar()->value() +
                          (y >= 0 ? y / m_lineHeight : (y - m_lineHeight + 1) / m_lineHeight);
    const qsizetype clamped = std::clamp<qsizetype>(row, 0, rowCount() - 1);
    Pos pos;
    pos.line = lineAtRow(clamped);
    const qsizetype from = (clamped - rowStart(pos.line)) * m_columns;
    const qsizetype column =
        std::clamp<qsizetype>((point.x() + m_charWidth / 2) / m_charWidth, 0, m_columns);
    pos.column = std::min(from + column, m_lines[std::size_t(pos.line)].size());
    return pos;
}

void LogView::selectionChanged() {
    viewport()->update();
    if (logViewNoticesWanted()) {
        const Pos from = std::min(m_anchor, m_cursor);
        const Pos to = std::max(m_anchor, m_cursor);
        QAccessibleTextSelectionEvent event(this, int(offsetOf(from)), int(offsetOf(to)));
        sendLogViewNotice(&event);
    }
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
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
    m_cursor = Pos{qsizetype(m_lines.size()) - 1, m_lines.back().size()};
    selectionChanged();
}

void LogView::copy() const {
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void LogView::keyPressEvent(QKeyEvent* event) {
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
    QAction* copyAction = menu.addAction(tr("Copy"), this, &LogView::copy);
    copyAction->setEnabled(!selectedText().isEmpty());
    menu.addAction(tr("Select All"), this, &LogView::selectAll);
    menu.exec(event->globalPos());
}
