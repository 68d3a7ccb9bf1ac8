/*
 * Exposes a LogView to assistive technology through Qt's accessibility layer. A factory is
 * installed once and creates a LogViewAccessible for each LogView. That object answers the text
 * interface by converting between flat character offsets and the view's line/column positions and
 * wrapped screen rows. Selection calls read and write the view's anchor and cursor directly, then
 * call selectionChanged. Boundary queries all go through spanAt, which handles whole text,
 * characters, wrapped rows and log lines itself and hands words and sentences to
 * QTextBoundaryFinder within one log line. Notices go to an installed sink when there is one,
 * otherwise to QAccessible.
 */
#include "ui/LogViewAccessible.h"

#include "ui/LogView.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Receiver set by setLogViewNoticeSink; while it is null, notices go to QAccessible and are wanted
// only while that is active.
LogViewNoticeSink g_sink = nullptr;

// Qt passes each installed factory the class name it is looking up. Answering only for the key
// LogView, and only when qobject_cast confirms the object, returns nullptr for every other widget
// so other factories can handle it.
QAccessibleInterface* logViewFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("LogView"))
        if (auto* view = qobject_cast<LogView*>(object))
            return new LogViewAccessible(view);
    return nullptr;
}

} // namespace

void installLogViewAccessibility() {
    // A function-local static is initialised once even when first calls race, so the factory is
    // installed a single time however often this runs.
    static const bool installed = [] {
        QAccessible::installFactory(logViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void setLogViewNoticeSink(LogViewNoticeSink sink) {
    g_sink = sink;
}

bool logViewNoticesWanted() {
    // A sink makes notices wanted even when no platform bridge is active, so a receiver installed
    // by a test still gets them.
    return g_sink || QAccessible::isActive();
}

void sendLogViewNotice(QAccessibleEvent* event) {
    if (g_sink)
        g_sink(event);
    else
        QAccessible::updateAccessibility(event);
}

// A read-only text field is what screen readers know how to read line by line.
LogViewAccessible::LogViewAccessible(LogView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

// widget() is the LogView handed to the constructor, so the downcast holds.
LogView* LogViewAccessible::view() const {
    return static_cast<LogView*>(widget());
}

// Value is the whole log as plain text; other roles such as name and description come from the
// widget base.
QString LogViewAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return view()->toPlainText();
    return QAccessibleWidget::text(t);
}

// Reported as read-only, non-editable, multi-line text that can be selected, matching the
// EditableText role given in the constructor.
QAccessible::State LogViewAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

// Without this branch, clients asking for the text interface would get only what the widget base
// offers, and none of the offset methods below would be reached.
void* LogViewAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

// Only index 0 exists, and when anchor equals cursor both offsets stay 0. Otherwise min and max
// order the two positions, so a selection dragged backwards still reports its start before its
// end.
void LogViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const LogView* v = view();
    if (selectionIndex != 0 || v->m_anchor == v->m_cursor)
        return;
    *startOffset = int(v->offsetOf(std::min(v->m_anchor, v->m_cursor)));
    *endOffset = int(v->offsetOf(std::max(v->m_anchor, v->m_cursor)));
}

int LogViewAccessible::selectionCount() const {
    return view()->m_anchor == view()->m_cursor ? 0 : 1;
}

// There is only one selection, so adding one replaces whatever was selected.
void LogViewAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

// Collapsing the anchor onto the cursor empties the selection; selectionChanged lets the view
// repaint and report it.
void LogViewAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0)
        return;
    LogView* v = view();
    v->m_anchor = v->m_cursor;
    v->selectionChanged();
}

// The anchor takes the start and the cursor takes the end as given, so a reversed pair stays
// reversed; selection() orders them when it is read back.
void LogViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    LogView* v = view();
    v->m_anchor = v->posOfOffset(startOffset);
    v->m_cursor = v->posOfOffset(endOffset);
    v->selectionChanged();
}

// The view has no caret; new lines arrive at the end, which is where a reader waits.
int LogViewAccessible::cursorPosition() const {
    return characterCount();
}

void LogViewAccessible::setCursorPosition(int) {}

// An empty or reversed range returns an empty string and never reaches textBetween.
QString LogViewAccessible::text(int startOffset, int endOffset) const {
    const LogView* v = view();
    if (startOffset >= endOffset)
        return {};
    return v->textBetween(v->posOfOffset(startOffset), v->posOfOffset(endOffset));
}

int LogViewAccessible::characterCount() const {
    return int(view()->characterCount());
}

// A line is a row as wrapped on screen, a paragraph a whole log line; both end with
// their line break, as readers expect.
LogViewAccessible::Span LogViewAccessible::lineSpan(int offset, bool wrappedRow) const {
    const LogView* v = view();
    const LogView::Pos pos = v->posOfOffset(offset);
    const QString& line = v->m_lines[std::size_t(pos.line)];
    const qsizetype length = line.size();
    const bool lastLine = pos.line == qsizetype(v->m_lines.size()) - 1;
    // charStart is the flat offset of the line's first character, so each span is that start plus
    // columns within the line.
    const qsizetype start = v->charStart(pos.line);
    qsizetype from = 0;
    qsizetype to = length;
    // For a wrapped row, subRowOf finds the screen row of the line that holds the column. The span
    // runs from that row's first column for rowWidth characters, clipped to the line's end.
    if (wrappedRow) {
        const qsizetype sub = v->subRowOf(line, pos.column);
        from = v->rowFrom(line, sub);
        to = std::min(length, from + v->rowWidth(line, sub));
    }
    // A span that reaches the line's end also takes the line break's offset, except on the last
    // line, which has no break. With lines "ab" and "cd", the paragraph at offset 1 is 0..3 ("ab"
    // plus its break), and at offset 4 it is 3..5.
    if (to == length && !lastLine)
        ++to;
    return Span{int(start + from), int(start + to)};
}

LogViewAccessible::Span LogViewAccessible::spanAt(int offset,
                                                  QAccessible::TextBoundaryType type) const {
    const int count = characterCount();
    // -1 and -2 are the interface's markers for end of text and for caret; because cursorPosition
    // is the end, both become count.
    if (offset == -1)
        offset = count;
    else if (offset == -2)
        offset = cursorPosition();
    // Empty text or an out-of-range offset returns the default span (-1, -1), which textOf turns
    // into an empty string with both offsets -1.
    if (count == 0 || offset < 0 || offset > count)
        return {};
    switch (type) {
    case QAccessible::NoBoundary:
        return Span{0, count};
    case QAccessible::CharBoundary:
        // At the very end there is no character, so an empty span at count is returned.
        return offset < count ? Span{offset, offset + 1} : Span{count, count};
    case QAccessible::LineBoundary:
        return lineSpan(offset, true);
    case QAccessible::ParagraphBoundary:
        return lineSpan(offset, false);
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary:
        // Words and sentences leave the switch and are handled by the boundary search below.
        break;
    }
    // Words and sentences end at a line break, so the log line alone is searched.
    const Span para = lineSpan(offset, false);
    const QString within = text(para.start, para.end);
    QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                 : QTextBoundaryFinder::Sentence,
                               within);
    // Only boundaries that start or end a word or sentence count; boundaries carrying neither flag
    // are stepped over.
    const auto atItemEdge = [&finder] {
        return finder.boundaryReasons() &
               (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
    };
    // The offset is made relative to the log line. The loop steps back to the nearest item edge
    // and stops at position 0.
    finder.setPosition(offset - para.start);
    while (!atItemEdge() && finder.toPreviousBoundary() > 0) {
    }
    // The clamp keeps the start at 0 when position() is not a usable index.
    const int from = std::max(0, int(finder.position()));
    int to = int(within.size());
    // The loop steps forward to the next item edge. If there is no further boundary, or the text
    // ends first, the span runs to the line's end, including its break.
    for (;;) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next >= within.size())
            break;
        if (atItemEdge()) {
            to = int(next);
            break;
        }
    }
    // For the line "foo bar", an offset on the "a" backs up to the edge at 4 and stops forward at
    // 7, giving "bar" shifted by the line's start.
    return Span{para.start + from, para.start + to};
}

QString LogViewAccessible::textOf(Span span, int* startOffset, int* endOffset) const {
    *startOffset = span.start;
    *endOffset = span.end;
    // A default span starts at -1 and yields an empty string with both offsets -1.
    return span.start < 0 ? QString() : text(span.start, span.end);
}

QString LogViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return textOf(spanAt(offset, boundaryType), startOffset, endOffset);
}

QString LogViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    const Span at = spanAt(offset, boundaryType);
    // Nothing precedes the whole text or a span that starts at 0. Otherwise the result is the span
    // holding the offset just before this one.
    if (boundaryType == QAccessible::NoBoundary || at.start <= 0)
        return textOf({}, startOffset, endOffset);
    return textOf(spanAt(at.start - 1, boundaryType), startOffset, endOffset);
}

QString LogViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    const Span at = spanAt(offset, boundaryType);
    // Nothing follows once the current span reaches the end. Otherwise the result is the span
    // starting where this one ends.
    if (boundaryType == QAccessible::NoBoundary || at.start < 0 || at.end >= characterCount())
        return textOf({}, startOffset, endOffset);
    return textOf(spanAt(at.end, boundaryType), startOffset, endOffset);
}

QRect LogViewAccessible::characterRect(int offset) const {
    const LogView* v = view();
    // offset == count is accepted and gives the cell just past the last character.
    if (offset < 0 || offset > characterCount())
        return {};
    const LogView::Pos pos = v->posOfOffset(offset);
    const QString& line = v->m_lines[std::size_t(pos.line)];
    const qsizetype sub = v->subRowOf(line, pos.column);
    // The column counts from the start of its wrapped row; the row is the screen row minus the
    // scroll bar value, which counts rows.
    const qsizetype column = pos.column - v->rowFrom(line, sub);
    const qsizetype row = v->rowStart(pos.line) + sub - v->verticalScrollBar()->value();
    const QPoint topLeft(int(column * v->m_charWidth), int(row * v->m_lineHeight));
    // Every character is a fixed cell of m_charWidth by m_lineHeight. With 7-pixel characters and
    // 15-pixel lines, column 3 on visible row 2 starts at (21, 30) in the viewport, and that point
    // is mapped to global coordinates.
    return QRect(v->viewport()->mapToGlobal(topLeft), QSize(v->m_charWidth, v->m_lineHeight));
}

int LogViewAccessible::offsetAtPoint(const QPoint& point) const {
    const LogView* v = view();
    const QPoint local = v->viewport()->mapFromGlobal(point);
    // A point outside the viewport has no character (-1).
    if (!v->viewport()->rect().contains(local))
        return -1;
    // Integer division turns pixels into a cell: with 15-pixel lines and a scroll value of 100, y
    // = 40 is row 102.
    const qsizetype row = v->verticalScrollBar()->value() + local.y() / v->m_lineHeight;
    const qsizetype column = local.x() / v->m_charWidth;
    if (row >= v->rowCount())
        return -1;
    const qsizetype line = v->lineAtRow(row);
    const QString& text = v->m_lines[std::size_t(line)];
    const qsizetype sub = row - v->rowStart(line);
    // A point past the row's width has no character.
    if (column >= v->rowWidth(text, sub))
        return -1;
    const qsizetype at = v->rowFrom(text, sub) + column;
    const qsizetype length = text.size();
    // The cell after a line's end is its line break, as the selection paints it.
    const bool lastLine = line == qsizetype(v->m_lines.size()) - 1;
    // Points beyond the break, or at the end of the last line where no break exists, give -1.
    if (at > length || (at == length && lastLine))
        return -1;
    return int(v->charStart(line) + at);
}

// Only the start index is used. The view scrolls just enough to show its row: a row above the view
// goes to the top, a row below goes to the bottom, and a visible row causes no scroll. With 20
// visible rows at value 100, row 130 sets the value to 111.
void LogViewAccessible::scrollToSubstring(int startIndex, int) {
    LogView* v = view();
    const LogView::Pos pos = v->posOfOffset(startIndex);
    const int row = int(v->rowStart(pos.line) +
                        v->subRowOf(v->m_lines[std::size_t(pos.line)], pos.column));
    QScrollBar* bar = v->verticalScrollBar();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + v->visibleRows())
        bar->setValue(row - v->visibleRows() + 1);
}

// No text attributes are reported; an empty range at the offset says so.
QString LogViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}
