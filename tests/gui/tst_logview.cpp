// The log window's own rules: paragraphs and lines as a text view keeps them,
// following the newest line, wrapping at the view's width and copying a mouse
// selection.
#include "ui/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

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
};

QTEST_MAIN(TestLogView)
#include "tst_logview.moc"
