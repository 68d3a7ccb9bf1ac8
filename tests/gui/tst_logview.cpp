// The log window's own rules: paragraphs and lines as a text view keeps them,
// following the newest line, wrapping at the view's width, copying a mouse
// selection, and the text that assistive technology reads.
#include "ui/LogView.h"

#include "core/AnsiDecoder.h"

#include "AccessibleTextKit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// A shown view whose viewport holds exactly `columns` characters (and a little slack
// that fits no further one) and `rows` lines.
struct SizedView {
    LogView v;
    int cw = 1;
    int lh = 1;
    SizedView(int columns, int rows) {
        const QFontMetrics fm(v.font());
        cw = fm.horizontalAdvance(QLatin1Char('M'));
        lh = fm.lineSpacing();
        v.resize(300, 200);
        v.show();
        const QSize frame = v.size() - v.viewport()->size();
        v.resize(frame + QSize(columns * cw + cw / 2, rows * lh));
    }
    QPoint cell(int column, int row) const { return QPoint(column * cw, row * lh + lh / 2); }
};

bool inkIn(const QImage& img, const QRect& r, QRgb background) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

class TestLogView : public QObject {
    Q_OBJECT
private slots:
    void paragraphsAndLines() {
        LogView v;
        QVERIFY(v.isEmpty());
        QCOMPARE(v.blockCount(), 1);
        v.appendPlainText(QStringLiteral("first"));
        QCOMPARE(v.toPlainText(), QStringLiteral("first"));
        v.appendPlainText(QStringLiteral("OK\n"));
        QCOMPARE(v.toPlainText(), QStringLiteral("first\nOK\n"));
        QCOMPARE(v.blockCount(), 3);
        v.setPlainText(QStringLiteral("a\nb"));
        QCOMPARE(v.blockCount(), 2);
        LogView copy;
        copy.copyLinesFrom(v);
        QCOMPARE(copy.toPlainText(), QStringLiteral("a\nb"));
        QCOMPARE(copy.blockCount(), 2);
        v.clear();
        QVERIFY(v.isEmpty());
        QCOMPARE(v.toPlainText(), QString());
    }

    void followsTheNewestLineUnlessScrolledBack() {
        LogView v;
        v.resize(300, 120);
        v.show();
        for (int i = 0; i < 100; ++i)
            v.appendPlainText(QString::number(i));
        QScrollBar* bar = v.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        bar->setValue(10);
        v.appendPlainText(QStringLiteral("more"));
        QCOMPARE(bar->value(), 10); // the reader keeps their place
    }

    void selectionIsCopied() {
        LogView v;
        v.resize(400, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.setPlainText(QStringLiteral("hello world\nsecond line"));
        const QFontMetrics fm(v.font());
        const int cw = fm.horizontalAdvance(QLatin1Char('M'));
        const int lh = fm.lineSpacing();
        QTest::mousePress(v.viewport(), Qt::LeftButton, {}, QPoint(6 * cw, lh / 2));
        QTest::mouseMove(v.viewport(), QPoint(6 * cw, lh + lh / 2));
        QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, QPoint(6 * cw, lh + lh / 2));
        QCOMPARE(v.selectedText(), QStringLiteral("world\nsecond"));
        v.copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("world\nsecond"));
        v.selectAll();
        QCOMPARE(v.selectedText(), v.toPlainText());
    }

    void rowsOfALine_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("fits") << 9 << 1;
        QTest::newRow("exactly the width") << 10 << 1;
        QTest::newRow("one more") << 11 << 2;
        QTest::newRow("part row") << 25 << 3;
        QTest::newRow("whole rows") << 30 << 3;
    }
    void rowsOfALine() {
        QFETCH(int, length);
        QFETCH(int, rows);
        SizedView s(10, 4);
        s.v.setPlainText(QStringLiteral("x\n") + QString(length, QLatin1Char('M')));
        QCOMPARE(s.v.rowCount(), 1 + rows);
    }

    // The rows' glyphs are placed in the font's columns: a view whose font grew draws
    // exactly what a view made with that font draws.
    void aNewFontMovesTheColumns() {
        QFont small = QFont(QStringLiteral("DejaVu Sans Mono"));
        small.setPixelSize(10);
        QFont large = small;
        large.setPixelSize(16);
        LogView changed;
        LogView made;
        for (LogView* v : {&changed, &made}) {
            v->resize(300, 120);
            v->appendPlainText(QStringLiteral("41 54 0D 0A 4F 4B"));
        }
        changed.setFont(small);
        changed.grab(); // painted once in the small font
        changed.setFont(large);
        made.setFont(large);
        QCOMPARE(changed.grab().toImage(), made.grab().toImage());
    }

    void longLinesWrapAtTheViewWidth() {
        SizedView s(10, 4);
        LogView& v = s.v;
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QString longLine(25, QLatin1Char('M'));
        v.setPlainText(QStringLiteral("a\n") + longLine + QStringLiteral("\nb"));
        QVERIFY(!v.horizontalScrollBar()->isVisible());
        QCOMPARE(v.rowCount(), 5);
        QScrollBar* bar = v.verticalScrollBar();
        QCOMPARE(bar->maximum(), 5 - 4);
        QCOMPARE(bar->value(), bar->maximum());

        // Every character is painted: the wrapped line ends on the third of its rows
        // (view rows 0 to 2 when scrolled down by one).
        const QRgb base = v.palette().color(QPalette::Base).rgb();
        const QImage img = v.viewport()->grab().toImage();
        const int cw = s.cw;
        const int lh = s.lh;
        QVERIFY(inkIn(img, QRect(9 * cw, 0, cw, lh), base));           // 10th, end of row 1
        QVERIFY(inkIn(img, QRect(9 * cw, lh, cw, lh), base));          // 20th, end of row 2
        QVERIFY(inkIn(img, QRect(4 * cw, 2 * lh, cw, lh), base));      // 25th
        QVERIFY(!inkIn(img, QRect(6 * cw, 2 * lh, 4 * cw, lh), base)); // a glyph may spill 1 px

        // At the bottom, a wrapped line keeps the view on the newest row.
        v.appendPlainText(QString(12, QLatin1Char('Z')));
        QCOMPARE(v.rowCount(), 7);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(bar->maximum(), 7 - 4);

        // Wider, the long lines need one row each; a reader scrolled back to the second
        // row of the long line keeps that line on top.
        for (int i = 0; i < 5; ++i)
            v.appendPlainText(QString::number(i));
        QCOMPARE(v.rowCount(), 12);
        bar->setValue(2);
        v.resize(v.size() + QSize(20 * cw, 0));
        QCOMPARE(v.rowCount(), 9);
        QCOMPARE(bar->value(), 1);
        v.resize(v.size() - QSize(20 * cw, 0));
        QCOMPARE(v.rowCount(), 12);
        QCOMPARE(bar->value(), 1);
    }

    // Hex text wraps between pairs: no row splits a byte or starts with the space between
    // two. Other text wraps at the view's width. The rows are read as a screen reader reads
    // them; the line itself (its text, a copy) stays whole.
    void hexPairsWrapBetweenPairs_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("pairs") << QStringLiteral("41 42 43 44 45 46 47 48")
                               << QStringList{"41 42 43 ", "44 45 46 ", "47 48"};
        QTest::newRow("after a prefix, with a space at the end")
            << QStringLiteral(" [ 4 ] 41 42 43 44 45 ")
            << QStringList{" [ 4 ] 41 ", "42 43 44 ", "45 "};
        QTest::newRow("a sent line with its tail as typed")
            << QStringLiteral("41 42 43 44 45 46 $0D")
            << QStringList{"41 42 43 ", "44 45 46 ", "$0D"};
        QTest::newRow("text") << QString(25, QLatin1Char('M'))
                              << QStringList{QString(10, 'M'), QString(10, 'M'), QString(5, 'M')};
        QTest::newRow("text that ends in two pairs")
            << QStringLiteral("MMMMMMMMMMMMMMMMM 41 42")
            << QStringList{"MMMMMMMMMM", "MMMMMMM 41", " 42"};
    }
    void hexPairsWrapBetweenPairs() {
        QFETCH(QString, line);
        QFETCH(QStringList, rows);
        SizedView s(10, 4);
        s.v.setPlainText(line);
        QAccessibleTextInterface* t = textOf(&s.v);
        QStringList seen;
        for (int offset = 0; offset < line.size();) {
            int start = 0;
            int end = 0;
            seen << t->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            QVERIFY(end > offset);
            offset = end;
        }
        QCOMPARE(seen, rows);
        QCOMPARE(s.v.rowCount(), rows.size());
        QCOMPARE(s.v.toPlainText(), line);
    }

    void selectionAcrossWrappedRowsCopiesTheLines() {
        SizedView s(10, 4);
        LogView& v = s.v;
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&v));
        v.setPlainText(QStringLiteral("0123456789ABCDEFGHIJ\nnext"));
        QTest::mousePress(v.viewport(), Qt::LeftButton, {}, s.cell(7, 0));
        QVERIFY(v.hasFocus());
        QTest::mouseMove(v.viewport(), s.cell(3, 1));
        QCOMPARE(v.selectedText(), QStringLiteral("789ABC"));
        QTest::mouseMove(v.viewport(), s.cell(2, 2));
        QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, s.cell(2, 2));
        QCOMPARE(v.selectedText(), QStringLiteral("789ABCDEFGHIJ\nne"));
        QApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("789ABCDEFGHIJ\nne"));
        // Dragging up past the top row selects from the start.
        QTest::mousePress(v.viewport(), Qt::LeftButton, {}, s.cell(4, 1));
        QTest::mouseMove(v.viewport(), QPoint(0, -5));
        QCOMPARE(v.selectedText(), QStringLiteral("0123456789ABCD"));
    }

    void accessibleTextBoundaries_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // "hello world" wraps after "hello worl" at ten columns; the second line
        // starts at 12 and wraps at 22 and 32; "end" starts at 38.
        const int ch = QAccessible::CharBoundary, word = QAccessible::WordBoundary;
        const int line = QAccessible::LineBoundary, para = QAccessible::ParagraphBoundary;
        const QString at = QStringLiteral("at"), before = QStringLiteral("before"),
                      after = QStringLiteral("after");
        QTest::newRow("char") << at << ch << 6 << "w" << 6 << 7;
        QTest::newRow("char, line break") << at << ch << 11 << "\n" << 11 << 12;
        QTest::newRow("char after the end") << at << ch << 41 << "" << 41 << 41;
        QTest::newRow("char before the end") << before << ch << 41 << "d" << 40 << 41;
        QTest::newRow("word") << at << word << 8 << "world" << 6 << 11;
        QTest::newRow("word before") << before << word << 6 << " " << 5 << 6;
        QTest::newRow("word after") << after << word << 2 << " " << 5 << 6;
        QTest::newRow("row") << at << line << 3 << "hello worl" << 0 << 10;
        QTest::newRow("wrapped rest") << at << line << 10 << "d\n" << 10 << 12;
        QTest::newRow("row in a line") << at << line << 25 << "KLMNOPQRST" << 22 << 32;
        QTest::newRow("row before") << before << line << 12 << "d\n" << 10 << 12;
        QTest::newRow("row after") << after << line << 12 << "KLMNOPQRST" << 22 << 32;
        QTest::newRow("last row, at the end") << at << line << -1 << "end" << 38 << 41;
        QTest::newRow("nothing after") << after << line << 39 << "" << -1 << -1;
        QTest::newRow("nothing before") << before << line << 2 << "" << -1 << -1;
        QTest::newRow("log line") << at << para << 20 << "ABCDEFGHIJKLMNOPQRSTUVWXY\n" << 12 << 38;
        QTest::newRow("log line before") << before << para << 20 << "hello world\n" << 0 << 12;
        QTest::newRow("out of range") << at << ch << 42 << "" << -1 << -1;
    }
    void accessibleTextBoundaries() {
        QFETCH(QString, where);
        QFETCH(int, boundary);
        QFETCH(int, offset);
        SizedView s(10, 4);
        s.v.setPlainText(QStringLiteral("hello world\nABCDEFGHIJKLMNOPQRSTUVWXY\nend"));
        QAccessibleTextInterface* t = textOf(&s.v);
        QVERIFY(t);
        const auto type = QAccessible::TextBoundaryType(boundary);
        int start = -5;
        int end = -5;
        const QString text =
            where == QLatin1String("at")       ? t->textAtOffset(offset, type, &start, &end)
            : where == QLatin1String("before") ? t->textBeforeOffset(offset, type, &start, &end)
                                               : t->textAfterOffset(offset, type, &start, &end);
        QTEST(text, "text");
        QTEST(start, "start");
        QTEST(end, "end");
    }

    void accessibleTextSelectionAndGeometry() {
        SizedView s(10, 4);
        LogView& v = s.v;
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.setPlainText(QStringLiteral("hello world\nABCDEFGHIJKLMNOPQRSTUVWXY\nend"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&v);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().readOnly && iface->state().multiLine);
        QAccessibleTextInterface* t = iface->textInterface();
        QCOMPARE(t->characterCount(), 41);
        QCOMPARE(t->text(0, 41), v.toPlainText());
        QCOMPARE(iface->text(QAccessible::Value), v.toPlainText());
        QCOMPARE(t->text(6, 15), QStringLiteral("world\nABC"));
        QCOMPARE(t->cursorPosition(), 41);

        QCOMPARE(t->selectionCount(), 0);
        v.verticalScrollBar()->setValue(0);
        QTest::mousePress(v.viewport(), Qt::LeftButton, {}, s.cell(6, 0));
        QTest::mouseMove(v.viewport(), s.cell(1, 1));
        QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, s.cell(1, 1));
        int start = -1;
        int end = -1;
        t->selection(0, &start, &end);
        QCOMPARE(t->selectionCount(), 1);
        QCOMPARE(t->text(start, end), QStringLiteral("world"));
        t->setSelection(0, 12, 15);
        QCOMPARE(v.selectedText(), QStringLiteral("ABC"));
        t->removeSelection(0);
        QCOMPARE(t->selectionCount(), 0);

        // Characters sit where they are painted, wrapped rows included, and a point
        // on a character gives that character back.
        const QPoint origin = v.viewport()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(t->characterRect(10).topLeft(), origin + QPoint(0, s.lh));
        QCOMPARE(t->characterRect(34).topLeft(), origin + QPoint(2 * s.cw, 4 * s.lh));
        for (int offset : {0, 9, 10, 11, 12, 23})
            QCOMPARE(t->offsetAtPoint(t->characterRect(offset).center()), offset);
        QCOMPARE(t->offsetAtPoint(origin + QPoint(5 * s.cw, s.lh + 2)), -1); // past "d\n"
        t->scrollToSubstring(38, 41);
        QCOMPARE(v.verticalScrollBar()->value(), 2);
    }

    void everyAppendedBatchIsAnnounced() {
        LogView v;
        InsertRecorder recorder;
        v.appendPlainText(QStringLiteral("one"));
        v.appendPlainText(QStringLiteral("two\nthree"));
        QCOMPARE(g_inserted.size(), 2);
        QCOMPARE(g_inserted[0].position, 0);
        QCOMPARE(g_inserted[0].text, QStringLiteral("one"));
        QCOMPARE(g_inserted[1].position, 3);
        QCOMPARE(g_inserted[1].text, QStringLiteral("\ntwo\nthree"));
        QAccessibleTextInterface* t = textOf(&v);
        QCOMPARE(t->text(3, 3 + int(g_inserted[1].text.size())), g_inserted[1].text);
    }

    void aStreamsLinesAreShownAndAnnouncedOncePerSettle() {
        LogView v;
        v.resize(300, 120);
        v.show();
        InsertRecorder recorder;
        for (int i = 0; i < 40; ++i)
            v.addLine(QString::number(i));
        QScrollBar* bar = v.verticalScrollBar();
        QCOMPARE(bar->maximum(), 0); // nothing moves before the frame
        QVERIFY(g_inserted.isEmpty());
        QVERIFY(v.settle()); // forty lines fill the view on their own
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(g_inserted.size(), 1);
        QCOMPARE(g_inserted[0].position, 0);
        QVERIFY(g_inserted[0].text.startsWith(QStringLiteral("0\n1\n2\n")));

        // A reader who scrolls back between two frames keeps their place.
        v.addLine(QStringLiteral("more"));
        bar->setValue(5);
        QVERIFY(!v.settle());
        QCOMPARE(bar->value(), 5);
        QCOMPARE(g_inserted.size(), 2);
        QCOMPARE(g_inserted[1].position, v.toPlainText().size() - 5);
        QCOMPARE(g_inserted[1].text, QStringLiteral("\nmore"));
        QVERIFY(!v.settle()); // nothing new: nothing told
        QCOMPARE(g_inserted.size(), 2);
        bar->setValue(bar->maximum());
        v.addLine(QStringLiteral("one more"));
        QVERIFY(!v.settle()); // a line followed, the view not filled
    }

    // Ctrl+F in a clicked view, typed into whatever has the focus then, as a user does: the
    // first match from the top is selected (so a screen reader and Ctrl+C get it), Enter
    // and Shift+Enter walk the matches round, a line that comes later is searched too, and
    // Esc closes the bar and gives the focus back.
    void findWalksTheMatchesOfTheWholeText() {
        SizedView s(40, 5);
        LogView& v = s.v;
        for (int i = 0; i < 200; ++i)
            v.appendPlainText(i % 50 == 7 ? QStringLiteral("%1 ERROR timeout").arg(i)
                                          : QStringLiteral("%1 ok").arg(i));
        QVERIFY(v.verticalScrollBar()->value() > 0); // following the end
        v.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&v));
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, s.cell(1, 1));
        QVERIFY(v.hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QWidget* typing = QApplication::focusWidget();
        QVERIFY(typing && typing != &v && v.isAncestorOf(typing));
        QTest::keyClicks(typing, QStringLiteral("error"));
        auto* count = v.findChild<QLabel*>(QStringLiteral("FindCount"));
        QVERIFY(count);
        // From the top of the view on, which was at the end: round to the first.
        QCOMPARE(v.selectedText(), QStringLiteral("ERROR"));
        QCOMPARE(count->text(), QStringLiteral("1 of 4"));
        QAccessibleTextInterface* text = textOf(&v);
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(text->text(start, end), QStringLiteral("ERROR"));
        QCOMPARE(text->text(start - 2, start), QStringLiteral("7 "));
        const int shownAt = v.verticalScrollBar()->value();
        QVERIFY(shownAt < v.verticalScrollBar()->maximum());

        QTest::keyClick(typing, Qt::Key_Return);
        QCOMPARE(count->text(), QStringLiteral("2 of 4"));
        text->selection(0, &start, &end);
        QCOMPARE(text->text(start - 3, start), QStringLiteral("57 "));
        QTest::keyClick(typing, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(typing, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(count->text(), QStringLiteral("4 of 4"));

        // A stream goes on: the new line is counted, and the reader stays on the match.
        const int at = v.verticalScrollBar()->value();
        v.addLine(QStringLiteral("200 ERROR again"));
        v.settle();
        QCOMPARE(count->text(), QStringLiteral("4 of 5"));
        QCOMPARE(v.verticalScrollBar()->value(), at);

        // Case and regular expression, switched from the keyboard.
        auto* caseSwitch = v.findChild<QToolButton*>(QStringLiteral("FindCase"));
        caseSwitch->click();
        QCOMPARE(count->text(), QStringLiteral("not found"));
        caseSwitch->click();
        v.findChild<QToolButton*>(QStringLiteral("FindRegex"))->click();
        QTest::keyClicks(typing, QStringLiteral("("));
        QVERIFY2(count->text().startsWith(QStringLiteral("not a regular expression")),
                 qPrintable(count->text()));

        QTest::keyClick(typing, Qt::Key_Escape);
        QVERIFY(v.hasFocus());
        QVERIFY(v.matches().empty());
        QVERIFY(!typing->isVisible());
    }

    // A hex window holds the bytes as "0D 0A": the same search finds them.
    void findInAHexWindowFindsTheBytes() {
        SizedView s(40, 5);
        LogView& v = s.v;
        v.appendPlainText(QStringLiteral("41 54 0D 0A"));
        v.appendPlainText(QStringLiteral("4F 4B 0D 0A 0D 0A"));
        v.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&v));
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, s.cell(0, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0d 0a"));
        QCOMPARE(v.matches().size(), std::size_t(3));
        QCOMPARE(v.selectedText(), QStringLiteral("0D 0A"));
        // F3 in the view itself goes on too.
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, s.cell(0, 0));
        QVERIFY(v.hasFocus());
        QTest::keyClick(&v, Qt::Key_F3);
        QTest::keyClick(&v, Qt::Key_F3);
        QCOMPARE(v.findChild<QLabel*>(QStringLiteral("FindCount"))->text(),
                 QStringLiteral("3 of 3"));
        // Emptied, the window holds nothing to find.
        v.clear();
        QCOMPARE(v.findChild<QLabel*>(QStringLiteral("FindCount"))->text(),
                 QStringLiteral("not found"));
    }

    // A device's colours: a run's ink in its colour, another run's background filled, the
    // text as it reads.
    void styledRunsAreDrawnInTheirColours() {
        SizedView s(20, 3);
        LogView& v = s.v;
        QPalette pal = v.palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        v.setPalette(pal);
        v.addLine(QStringLiteral("EE  ok"),
                  {{0, 2, {opaque(255, 0, 0), 0, true}}, {4, 2, {0, opaque(0, 0, 255), false}}});
        v.settle();
        QCOMPARE(v.toPlainText(), QStringLiteral("EE  ok"));
        const QImage img = v.viewport()->grab().toImage();
        bool redInk = false;
        for (int y = 0; y < s.lh; ++y)
            for (int x = 0; x < 2 * s.cw; ++x) {
                const QColor c = img.pixelColor(x, y);
                redInk = redInk || (c.red() > 200 && c.green() < 120 && c.blue() < 120);
            }
        QVERIFY(redInk);
        QCOMPARE(img.pixelColor(4 * s.cw + 1, 1), QColor(0, 0, 255));
        QCOMPARE(img.pixelColor(3 * s.cw + 1, 1), QColor(Qt::white)); // between the runs
    }
};

QTEST_MAIN(TestLogView)
#include "tst_logview.moc"
