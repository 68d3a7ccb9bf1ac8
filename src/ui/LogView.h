#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QRawFont>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class LogScrollBar;
class QAction;
class QPainter;

// A read-only view of log lines built for a fast stream: appending a line only
// stores it and adds its row count, and painting draws just the rows in sight, so a
// megabyte of traffic costs no text layout for what nobody sees. Lines are drawn in a
// fixed-pitch font and wrap at the view's width (columns and rows are computed, not
// measured), so every byte of a long packet stays in sight without a horizontal
// scroll bar. Lines can be selected with the mouse and copied; assistive technology
// reads them through LogViewAccessible.
class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    // Adds one paragraph; a '\n' inside starts a new line.
    void appendPlainText(const QString& text);
    // Adds one line (no '\n' inside) as it is. A stream hands over each packet's lines as
    // they come; the scroll bar, the screen and assistive technology hear of them at the
    // next settle(), once per frame.
    void addLine(QString line);
    // Returns whether the lines it showed filled the view on their own.
    bool settle();
    void setPlainText(const QString& text);
    // The other view's lines, shared rather than joined into one text and split again.
    void copyLinesFrom(const LogView& other);
    QString toPlainText() const;
    void clear();
    bool isEmpty() const { return m_lines.size() == 1 && m_lines.front().isEmpty(); }
    // Lines held (an empty view holds one empty line).
    int blockCount() const { return int(m_lines.size()); }
    // Rows the lines take when wrapped at the view's width.
    qsizetype rowCount() const { return m_rowEnd.back(); }

    QString selectedText() const;
    void selectAll();
    void copy() const;
    // An action of the program's own, offered in the context menu after the view's own.
    void addMenuAction(QAction* action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class LogViewAccessible;

    struct Pos {
        qsizetype line = 0;
        qsizetype column = 0;
        bool operator<(const Pos& o) const {
            return line < o.line || (line == o.line && column < o.column);
        }
        bool operator==(const Pos& o) const { return line == o.line && column == o.column; }
    };

    // Without telling anyone: setPlainText() and the batches below tell.
    void addLines(QStringView text);
    void pushLine(QString line);
    // Starts the batch that settle() shows, unless one is open.
    void beginBatch();
    void resetLines();
    void rebuildRows();
    // Wraps again when the width or the font changed the columns that fit.
    void relayout();
    // The whole text for the replacement notice, taken only while someone listens.
    std::optional<QString> textIfTold() const;
    void afterReplace(const std::optional<QString>& before);
    void updateScrollBars(bool followTail);
    void updateMetrics();
    void selectionChanged();
    // How a line wraps: the width of its first row and of each row after it. A line of
    // hex pairs ("4F 4B 0D") wraps between pairs, so no row splits a pair or starts with
    // the space between two; any other line wraps at the view's width.
    struct Wrap {
        qsizetype first;
        qsizetype rest;
    };
    Wrap wrapOf(QStringView line) const;
    qsizetype rowsOf(QStringView line) const;
    // The first column of the line's row sub, and that row's width.
    qsizetype rowFrom(QStringView line, qsizetype sub) const;
    qsizetype rowWidth(QStringView line, qsizetype sub) const;
    // The line's row that holds a column (the last row for its end).
    qsizetype subRowOf(QStringView line, qsizetype column) const;
    qsizetype rowStart(qsizetype line) const { return line ? m_rowEnd[std::size_t(line - 1)] : 0; }
    qsizetype lineAtRow(qsizetype row) const;
    int columnsThatFit() const;
    Pos posAt(const QPoint& p) const;
    QString textBetween(const Pos& from, const Pos& to) const;
    int visibleRows() const;

    // Offsets into the text as one string, lines joined by '\n': what assistive
    // technology counts in. Built only when asked for and then kept up with appends.
    qsizetype charStart(qsizetype line) const;
    qsizetype characterCount() const;
    qsizetype offsetOf(const Pos& pos) const { return charStart(pos.line) + pos.column; }
    Pos posOfOffset(qsizetype offset) const;

    LogScrollBar* m_bar;
    std::deque<QString> m_lines{QString()};
    // Rows up to and including each line at m_columns: appending adds one entry, and
    // the line at a row is a binary search, so the scroll range never walks the lines.
    std::vector<qsizetype> m_rowEnd{1};
    mutable std::vector<qsizetype> m_charEnd; // filled on demand; see charStart
    qsizetype m_columns = 1;
    // The font's glyphs, drawn straight into their columns: a stream repaints whole
    // screens of new text, and shaping each row through the text engine cost more than
    // drawing it.
    void drawRow(QPainter& painter, QStringView text, int y);
    QRawFont m_rawFont;
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_glyphPositions;
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_ascent = 0;
    Pos m_anchor;
    Pos m_cursor;
    // Lines added since the last settle(): from this line on, into a view that was empty.
    struct Unsettled {
        qsizetype firstLine = 0;
        bool wasEmpty = false;
    };
    std::optional<Unsettled> m_unsettled;
    QList<QAction*> m_menuActions;
};
