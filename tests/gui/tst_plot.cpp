// The plot window driven as a user drives it, against a pseudo-terminal device that sends a
// known series: opened from the log's context menu, its legend read as a screen reader reads
// it, paused, its data exported through the modal seam, its choices kept for the next run.
#include "app/StartOptions.h"
#include "core/PlotData.h"
#include "core/RxStatistics.h"
#include "GuiTestKit.h"
#include "LogMenuKit.h"
#include "OpenPortKit.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotWindow.h"
#include "receive/Receiver.h"
#include "RestartKit.h"
#include "ui/LogView.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <optional>
#include <utility>

namespace {

// The legend as a screen reader hears it: each switch's name.
QStringList legendRead(PlotWindow& plot) {
    QStringList said;
    for (int i = 1; auto* box = plot.findChild<QCheckBox*>(QStringLiteral("PlotSeries%1").arg(i));
         ++i)
        said << QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
    return said;
}

struct PlottedDevice {
    PtyDevice dev{ptyLinkName("P")};
    RunningApp app;
    PlotWindow& plot() { return *app.windows->plot(); }

    PlottedDevice() {
        QVERIFY(connectTo(app, dev));
        partOf<Receiver>(app.form()).setTimeRx(5);
    }
    // One packet, then the wait for the legend to show what it brought.
    bool send(const QByteArray& bytes, const QString& shown) {
        if (!dev.write(bytes))
            return false;
        return waitUntil([&] { return legendRead(plot()).join(QLatin1Char('|')) == shown; });
    }
    template <class W> W* control(const char* name) {
        return plot().findChild<W*>(QString::fromLatin1(name));
    }
};

} // namespace

class TestPlot : public QObject {
    Q_OBJECT
private slots:
    void contextMenuOpensAPlotOfTheReceivedColumns();
    void pauseHoldsTheViewWhileTheValuesGoOn();
    void csvAndPngExportGoThroughTheModalSeam();
    void cursorsWheelAndDragAsTheMouseGivesThem();
    void binaryFramesAndASeriesSwitchedOffAreKeptForTheNextRun();
    void startOptionOpensThePlot();
    void aLongHistoryFillsItsColumnsAndTheLastTimeLabelIsWhole();
};

void TestPlot::contextMenuOpensAPlotOfTheReceivedColumns() {
    PlottedDevice d;
    QVERIFY(!d.plot().isVisible());
    d.dev.write("1 2\r\n"); // before the plot opens: not in it
    QVERIFY(
        waitUntil([&] { return partOf<Receiver>(d.app.form()).statistics().rxPackets() == 1; }));
    QVERIFY(chooseFromLogMenu(d.app.ui().liveLog, QStringLiteral("Plot")));
    QVERIFY(d.plot().isVisible());
    QCOMPARE(d.plot().objectName(), QStringLiteral("PlotWindow"));
    QCOMPARE(d.plot().windowTitle(), QStringLiteral("Plot"));

    QVERIFY(d.send("10,-0.5\r\n", QStringLiteral("1: 10|2: -0.5")));
    QVERIFY(d.send("ready\r\n11;0x10\r\n", QStringLiteral("1: 11|2: 16")));
    QVERIFY(d.send("temp=21.5\r\n", QStringLiteral("1: 11|2: 16|temp: 21.5")));
    QVERIFY(waitUntil([&] {
        return d.control<QLabel>("PlotCounts")->text() ==
               QStringLiteral("Series: 3, lines without numbers: 1");
    }));
}

void TestPlot::pauseHoldsTheViewWhileTheValuesGoOn() {
    PlottedDevice d;
    d.plot().openWindow();
    auto* canvas = d.control<PlotCanvas>("PlotCanvas");
    auto* pause = d.control<QPushButton>("PlotPause");
    canvas->setSpan(5); // 5 ms wide: each later packet moves a following view
    QVERIFY(d.send("1\r\n", QStringLiteral("1: 1")));
    canvas->grab();
    QTest::mouseClick(pause, Qt::LeftButton);
    QCOMPARE(pause->text(), QStringLiteral("Run"));
    const double end = canvas->viewEnd();
    for (int i = 2; i <= 4; ++i) {
        QTest::qWait(20);
        QVERIFY(d.send(QByteArray::number(i) + "\r\n", QStringLiteral("1: %1").arg(i)));
    }
    canvas->grab();
    QCOMPARE(canvas->viewEnd(), end);
    QTest::mouseClick(pause, Qt::LeftButton);
    QCOMPARE(pause->text(), QStringLiteral("Pause"));
    canvas->grab();
    QVERIFY2(canvas->viewEnd() >= end + 60,
             qPrintable(QStringLiteral("%1 after %2").arg(canvas->viewEnd()).arg(end)));
}

void TestPlot::csvAndPngExportGoThroughTheModalSeam() {
    PlottedDevice d;
    d.plot().openWindow();
    QVERIFY(d.send("a:1 b:2\r\n", QStringLiteral("a: 1|b: 2")));
    QVERIFY(d.send("a:3\r\n", QStringLiteral("a: 3|b: 2")));
    auto* csv = d.control<QPushButton>("PlotExportCsv");

    // Cancelled: nothing is written, nothing is said.
    const qsizetype said = d.app.modal->messages.size(); // the first start's own
    QTest::mouseClick(csv, Qt::LeftButton);
    QCOMPARE(d.app.modal->saveFileSuggestions.size(), 1);
    QVERIFY(d.app.modal->saveFileSuggestions.first().endsWith(QStringLiteral(".csv")));
    QCOMPARE(d.app.modal->messages.size(), said);

    d.app.modal->fileToSave = d.app.dir.filePath(QStringLiteral("plot.csv"));
    QTest::mouseClick(csv, Qt::LeftButton);
    const QList<QByteArray> rows = readFile(d.app.modal->fileToSave).split('\n');
    QCOMPARE(rows.size(), 5); // the header, three points and the last line's end
    QCOMPARE(rows[0], QByteArray("series,time_ms,sample,value"));
    QVERIFY(rows[1].startsWith("a,") && rows[1].endsWith(",0,1"));
    QVERIFY(rows[2].startsWith("a,") && rows[2].endsWith(",1,3"));
    QVERIFY(rows[3].startsWith("b,") && rows[3].endsWith(",0,2"));
    QCOMPARE(d.app.modal->messages.size(), said);

    // A place that cannot be written is named, and the window goes on.
    d.app.modal->fileToSave = d.app.dir.filePath(QStringLiteral("no/such/dir/plot.csv"));
    QTest::mouseClick(csv, Qt::LeftButton);
    QCOMPARE(d.app.modal->messages.size(), said + 1);
    QVERIFY(d.app.modal->messages.last().contains(QStringLiteral("no/such/dir/plot.csv")));

    d.app.modal->fileToSave = d.app.dir.filePath(QStringLiteral("plot.png"));
    QTest::mouseClick(d.control<QPushButton>("PlotExportPng"), Qt::LeftButton);
    QVERIFY(d.app.modal->saveFileSuggestions.last().endsWith(QStringLiteral(".png")));
    const QImage picture(d.app.modal->fileToSave, "PNG");
    QCOMPARE(picture.size(), d.control<PlotCanvas>("PlotCanvas")->size());
}

void TestPlot::cursorsWheelAndDragAsTheMouseGivesThem() {
    PlottedDevice d;
    d.plot().openWindow();
    auto* canvas = d.control<PlotCanvas>("PlotCanvas");
    auto* readout = d.control<QLabel>("PlotCursor");
    canvas->resize(600, 300);
    QVERIFY(d.send("1\r\n", QStringLiteral("1: 1")));
    QVERIFY(d.send("5\r\n", QStringLiteral("1: 5")));
    canvas->grab();
    // The view is 10 s wide from the plot's start: its left edge is next to the first
    // value, its right edge next to the last.
    const int top = canvas->height() / 2;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(60, top));
    QVERIFY2(readout->text().startsWith(QStringLiteral("1: t=")) &&
                 readout->text().endsWith(QStringLiteral(" 1=1")),
             qPrintable(readout->text()));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(canvas->width() - 11, top));
    QVERIFY2(readout->text().contains(QStringLiteral("Δt=")) &&
                 readout->text().endsWith(QStringLiteral("Δ1=4")),
             qPrintable(readout->text()));
    QCOMPARE(QAccessible::queryAccessibleInterface(readout)->text(QAccessible::Name),
             QStringLiteral("Cursors"));
    QTest::keyClick(canvas, Qt::Key_Escape);
    QVERIFY(!readout->text().contains(QStringLiteral("t=")));

    // A notch of the wheel narrows the view, and the width is kept.
    const QPointF at(300, top);
    QWheelEvent wheel(at, canvas->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    QCOMPARE(canvas->span(), 8000.0);
    QCOMPARE(readFile(d.app.dir.filePath(QStringLiteral("Parvelo.ini"))).contains("Span=8000"),
             true);

    // A drag moves the view back in time and holds it there.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, top));
    QMouseEvent move(QEvent::MouseMove, QPointF(300, top), canvas->mapToGlobal(QPointF(300, top)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(300, top));
    QCOMPARE(d.control<QPushButton>("PlotPause")->text(), QStringLiteral("Run"));
    QVERIFY(canvas->viewStart() < 0);
    QVERIFY(!readout->text().contains(QStringLiteral("t="))); // a drag puts no cursor
}

void TestPlot::binaryFramesAndASeriesSwitchedOffAreKeptForTheNextRun() {
    PlottedDevice d;
    d.plot().openWindow();
    auto* reading = d.control<QComboBox>("PlotReading");
    auto* format = d.control<QLineEdit>("PlotFrameFormat");
    reading->setCurrentIndex(1);
    emit reading->activated(1);
    format->setText(QStringLiteral(">speed:i16 u8"));
    emit format->editingFinished();
    QVERIFY(d.send(QByteArray("\xFF\x38\x07", 3), QStringLiteral("speed: -200|2: 7")));
    // A packet of another length is counted, not plotted.
    d.dev.write("1 2\r\n");
    QVERIFY(waitUntil([&] {
        return d.control<QLabel>("PlotCounts")
            ->text()
            .contains(QStringLiteral("packets of another length: 1"));
    }));
    QCOMPARE(legendRead(d.plot()), (QStringList{"speed: -200", "2: 7"}));
    auto* speed = d.control<QCheckBox>("PlotSeries1");
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(6, speed->height() / 2));
    QVERIFY(!speed->isChecked());
    // A format with a mistake is named, and nothing is read until it is mended.
    format->setText(QStringLiteral(">speed:i16 q"));
    emit format->editingFinished();
    QVERIFY(d.control<QLabel>("PlotStatus")->text().contains(QStringLiteral("\"q\"")));
    format->setText(QStringLiteral(">speed:i16 u8"));
    emit format->editingFinished();
    QVERIFY(d.control<QLabel>("PlotStatus")->text().isEmpty());

    restart(d.app);
    QVERIFY(connectTo(d.app, d.dev));
    partOf<Receiver>(d.app.form()).setTimeRx(5);
    d.plot().openWindow();
    QCOMPARE(d.control<QComboBox>("PlotReading")->currentIndex(), 1);
    QCOMPARE(d.control<QLineEdit>("PlotFrameFormat")->text(), QStringLiteral(">speed:i16 u8"));
    QVERIFY(d.send(QByteArray("\x00\x05\x01", 3), QStringLiteral("speed: 5|2: 1")));
    QVERIFY(!d.control<QCheckBox>("PlotSeries1")->isChecked());
    QVERIFY(d.control<QCheckBox>("PlotSeries2")->isChecked());
}

void TestPlot::startOptionOpensThePlot() {
    RunningApp app;
    StartOptions o;
    o.plot = true;
    app.form().applyStartOptions(o);
    QVERIFY(app.windows->plot()->isVisible());
}

void TestPlot::aLongHistoryFillsItsColumnsAndTheLastTimeLabelIsWhole() {
    // A point a millisecond for 20 s, alternately -1 and 1, with none from 8.03 s to
    // 12.03 s: every pixel column with points holds a bar from -1 to 1, the same in each.
    PlotData data;
    data.restart(0);
    for (qint64 ms = 0; ms < 20000; ++ms)
        if (ms < 8030 || ms >= 12030)
            data.addPacket(ms % 2 ? "1\n" : "-1\n", ms);
    PlotCanvas canvas(data);
    canvas.resize(400, 200);
    canvas.setFollowing(false);
    canvas.setSpan(20000); // 0 to 20000 ms: 60.6 ms and points a pixel column
    canvas.setAutoScale(false);
    canvas.setFixedScale(-2, 2);
    const QImage picture = canvas.grab().toImage();

    const QRgb colour = PlotCanvas::seriesColour(0).rgb();
    std::optional<std::pair<int, int>> bar; // the rows of the first bar
    // From the first bar on: how many columns in turn have a bar and have none.
    QList<int> runs;
    bool inBar = false;
    for (int x = 0; x < picture.width(); ++x) {
        int top = -1;
        int bottom = -1;
        int pixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) == colour) {
                top = top < 0 ? y : top;
                bottom = y;
                ++pixels;
            }
        if (pixels == 0) {
            if (inBar)
                runs.append(0);
            inBar = false;
        } else {
            QCOMPARE(pixels, bottom - top + 1); // a bar has no holes
            if (!bar)
                bar = {top, bottom};
            QCOMPARE(std::pair(top, bottom), *bar);
            if (!inBar)
                runs.append(0);
            inBar = true;
        }
        if (!runs.isEmpty())
            ++runs.last();
    }
    QVERIFY(bar && bar->second - bar->first > 40);
    // The plot is 330 pixels wide: the points before the gap reach into column 132, those
    // after it start in column 198; then the margin on the right.
    QCOMPARE(runs.mid(0, 3), (QList<int>{133, 65, 132}));

    // The line of 20000 ms lies on the plot's right edge, its label centred under it
    // would lose its last digit past the window's edge: nothing of it may reach there.
    const QRgb base = canvas.palette().color(QPalette::Base).rgb();
    for (int y = 0; y < picture.height(); ++y)
        QCOMPARE(picture.pixel(picture.width() - 1, y), base);
}

QTEST_MAIN(TestPlot)
#include "tst_plot.moc"
