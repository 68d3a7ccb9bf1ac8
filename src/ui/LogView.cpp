#include "ui/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::TypeWriter);
    setFont(fixed);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    updateMetrics();
}

void LogView::updateMetrics() {
    const QFontMetrics fm(font());
    m_lineHeight = std::max(1, fm.lineSpacing());
    m_charWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    m_ascent = fm.ascent();
    updateScrollBars(false);
    viewport()->update();
}

int LogView::visibleRows() const {
    return std::max(1, viewport()->height() / m_lineHeight);
}

void LogView::addLines(QStringView text) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        const QStringView piece = text.mid(start, nl < 0 ? -1 : nl - start);
        m_lines.emplace_back(piece.toString());
        m_longest = std::max(m_longest, piece.size());
        if (nl < 0)
            break;
        start = nl + 1;
    }
}

void LogView::appendPlainText(const QString& text) {
    QScrollBar* v = verticalScrollBar();
    const bool atEnd = v->value() >= v->maximum();
    if (isEmpty()) {
        m_lines.clear();
        m_longest = 0;
    }
    addLines(text);
    updateScrollBars(atEnd);
    viewport()->update();
}

void LogView::setPlainText(const QString& text) {
    m_lines.clear();
    m_longest = 0;
    addLines(text);
    m_anchor = m_cursor = Pos{};
    updateScrollBars(true);
    viewport()->update();
}

void LogView::copyLinesFrom(const LogView& other) {
    m_lines = other.m_lines;
    m_longest = other.m_longest;
    m_anchor = m_cursor = Pos{};
    updateScrollBars(true);
    viewport()->update();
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

void LogView::updateScrollBars(bool followTail) {
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, int(m_lines.size()) - visibleRows()));
    v->setPageStep(visibleRows());
    v->setSingleStep(1);
    if (followTail)
        v->setValue(v->maximum());
    QScrollBar* h = horizontalScrollBar();
    const qsizetype contentWidth = (m_longest + 1) * m_charWidth;
    h->setRange(0, int(std::clamp<qsizetype>(contentWidth - viewport()->width(), 0, INT_MAX / 2)));
    h->setPageStep(viewport()->width());
    h->setSingleStep(m_charWidth * 4);
}

void LogView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Text));
    p.setFont(font());

    const qsizetype first = verticalScrollBar()->value();
    const int xOffset = horizontalScrollBar()->value();
    const qsizetype firstColumn = xOffset / m_charWidth;
    const qsizetype columns = viewport()->width() / m_charWidth + 2;
    const Pos selFrom = std::min(m_anchor, m_cursor);
    const Pos selTo = std::max(m_anchor, m_cursor);
    const bool hasSelection = !(m_anchor == m_cursor);

    const int rows = visibleRows() + 1;
    for (int row = 0; row < rows; ++row) {
        const qsizetype index = first + row;
        if (index >= qsizetype(m_lines.size()))
            break;
        const QString& line = m_lines[std::size_t(index)];
        const int y = row * m_lineHeight;
        const int x0 = int(firstColumn * m_charWidth) - xOffset;
        if (hasSelection && index >= selFrom.line && index <= selTo.line) {
            const qsizetype from = index == selFrom.line ? selFrom.column : 0;
            const qsizetype to = index == selTo.line ? selTo.column : line.size() + 1;
            const int left = int(from * m_charWidth) - xOffset;
            const int width = int((to - from) * m_charWidth);
            p.fillRect(QRect(left, y, std::max(width, 0), m_lineHeight),
                       pal.color(QPalette::Highlight));
        }
        if (firstColumn < line.size())
            p.drawText(x0, y + m_ascent, line.mid(firstColumn, columns));
    }
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QScrollBar* v = verticalScrollBar();
    updateScrollBars(v->value() >= v->maximum());
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
}

LogView::Pos LogView::posAt(const QPoint& point) const {
    Pos pos;
    const qsizetype line = verticalScrollBar()->value() + point.y() / m_lineHeight;
    pos.line = std::clamp<qsizetype>(line, 0, qsizetype(m_lines.size()) - 1);
    const qsizetype column =
        (point.x() + horizontalScrollBar()->value() + m_charWidth / 2) / m_charWidth;
    pos.column = std::clamp<qsizetype>(column, 0, m_lines[std::size_t(pos.line)].size());
    return pos;
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_anchor = m_cursor = posAt(event->position().toPoint());
        viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        m_cursor = posAt(event->position().toPoint());
        viewport()->update();
    }
}

QString LogView::selectedText() const {
    const Pos from = std::min(m_anchor, m_cursor);
    const Pos to = std::max(m_anchor, m_cursor);
    if (from == to)
        return {};
    QString out;
    for (qsizetype i = from.line; i <= to.line; ++i) {
        const QString& line = m_lines[std::size_t(i)];
        const qsizetype a = i == from.line ? from.column : 0;
        const qsizetype b = i == to.line ? to.column : line.size();
        out += line.mid(a, b - a);
        if (i != to.line)
            out += QLatin1Char('\n');
    }
    return out;
}

void LogView::selectAll() {
    m_anchor = Pos{};
    m_cursor = Pos{qsizetype(m_lines.size()) - 1, m_lines.back().size()};
    viewport()->update();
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
