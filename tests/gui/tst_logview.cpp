// The log window's own rules: paragraphs and lines as a text view keeps them,
// following the newest line, and copying a mouse selection.
#include "ui/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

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
};

QTEST_MAIN(TestLogView)
#include "tst_logview.moc"
