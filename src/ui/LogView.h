#pragma once

#include "core/AnsiDecoder.h"
#include "core/TextSearch.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QRawFont>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class FindBar;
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
    // The same with the runs of it that are drawn in colours of their own (a device's
    // ANSI colours); the text is what is read, copied and searched.
    void addLine(QString line, std::vector<StyleRun> runs);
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

    // Ctrl+F and the context menu's "Find…": the find bar at the view's top right. It
    // searches every line the view holds, marks each match and selects the one it shows;
    // lines that come meanwhile are searched as they come.
    void openFind();
    // The matches of the open find bar, in the order of the text; none while it is closed.
    const std::vector<TextMatch>& matches() const { return m_matches; }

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

    void searchAll();
    void searchLinesFrom(qsizetype firstLine);
    void goToMatch(bool backwards);
    void showMatch(std::size_t index);
    void closeFind();
    void placeFindBar();
    void reportMatches();
    bool findOpen() const;

    // Without telling anyone: setPlainText() and the batches below tell.
    void addLines(QStringView text);
    void pushLine(QString line, std::vector<StyleRun> runs = {});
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
    void drawRow(QPainter& painter, QStringView text, int y, int x = 0,
                 const QRawFont* font = nullptr);
    // A row [from, from + length) of a line with style runs: each run in its colours.
    void drawStyledRow(QPainter& painter, QStringView line, qsizetype from, qsizetype length,
                       const std::vector<StyleRun>& runs, int y);
    QRawFont m_rawFont;
    QRawFont m_rawBold;
    // The lines that have style runs, in line order: most lines have none.
    std::vector<std::pair<qsizetype, std::vector<StyleRun>>> m_styled;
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

    FindBar* m_findBar = nullptr; // made at the first Ctrl+F
    TextSearch m_search;
    std::vector<TextMatch> m_matches;
    std::optional<std::size_t> m_currentMatch;

    QList<QAction*> m_menuActions;
};
