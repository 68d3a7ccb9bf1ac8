/*
 * Builds the plot window's controls, loads the saved choices into them and into the canvas, and
 * keeps the choices, the data and the canvas in step as the user changes them, storing each
 * change. Packets reach m_data through addPacket only after the first opening, while the format is
 * readable and the window is visible. A precise timer calls refresh, which does work only when the
 * data's generation moved, and the legend, counts and cursor labels are rebuilt from m_data.
 * Exports go through a save file, so a failed write leaves an existing file as it was.
 */
#include "plot/PlotWindow.h"

#include "core/ExtraSettings.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotLegend.h"
#include "ui/IModalHost.h"
#include "ui/WidgetFactory.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {
// A frame is drawn only when something came, and values come a packet at a time. A
// stream closes a packet whenever the line pauses, some 30 times a second for lines every
// millisecond; a tick close to that rate beats against it and misses every third packet.
// Ticks at 50 a second catch nearly each one, and a busy host that delays them still
// draws 25 frames a second.
constexpr int kFrameIntervalMs = 20;
// The range of both scale spin boxes, from minus to plus this value.
constexpr double kScaleLimit = 1e15;
constexpr int kLegendWidth = 190;

// Eight significant digits, as the legend shows its values.
QString number(double v) {
    return QString::number(v, 'g', 8);
}
} // namespace

// Until setClock gives another one, the clock reads 0, so a restart then takes 0 as its start;
// buildControls must run first because applyChoices writes into the widgets it creates.
PlotWindow::PlotWindow(QWidget* parent, ExtraSettings& settings, IModalHost& modal)
    : QWidget(parent, Qt::Window), m_settings(settings), m_modal(modal),
      m_clock([] { return qint64(0); }), m_choices(PlotChoices::read(settings)) {
    setObjectName(QStringLiteral("PlotWindow"));
    setWindowTitle(QStringLiteral("Plot"));
    buildControls();
    applyChoices();
    resize(900, 520);
}

PlotWindow::~PlotWindow() = default;

void PlotWindow::buildControls() {
    PlotReading = named(new QComboBox(this), "PlotReading", QStringLiteral("Read values from"));
    // The order matters: index 1 is read as binary frames here and in applyChoices.
    PlotReading->addItems({QStringLiteral("Text lines"), QStringLiteral("Binary frames")});
    PlotFrameFormat = named(new QLineEdit(this), "PlotFrameFormat", QStringLiteral("Frame format"));
    PlotFrameFormat->setPlaceholderText(QStringLiteral("<hhf or < i16 u16 f32@4"));
    PlotFrameFormat->setToolTip(
        QStringLiteral("Byte order (< little, > big), then the fields: i8 u8 i16 u16 i32 u32 "
                       "f32 f64 (or b B h H i I f d), x for a skipped byte, name:type, type@N"));
    PlotAxis = named(new QComboBox(this), "PlotAxis", QStringLiteral("X axis"));
    // Index 1 means the sample axis, as in the lambda below and in applyChoices.
    PlotAxis->addItems({QStringLiteral("Time (ms)"), QStringLiteral("Sample number")});
    PlotAutoScale = named(new QCheckBox(QStringLiteral("Auto scale"), this), "PlotAutoScale",
                          QStringLiteral("Auto scale"));
    PlotScaleMin = named(new QDoubleSpinBox(this), "PlotScaleMin", QStringLiteral("Scale bottom"));
    PlotScaleMax = named(new QDoubleSpinBox(this), "PlotScaleMax", QStringLiteral("Scale top"));
    for (QDoubleSpinBox* box : {PlotScaleMin, PlotScaleMax}) {
        box->setRange(-kScaleLimit, kScaleLimit);
        box->setDecimals(6);
        box->setMinimumWidth(90);
    }
    PlotPause =
        named(new QPushButton(QStringLiteral("Pause"), this), "PlotPause", QStringLiteral("Pause"));
    PlotPause->setCheckable(true);
    PlotClear =
        named(new QPushButton(QStringLiteral("Clear"), this), "PlotClear", QStringLiteral("Clear"));
    PlotExportCsv = named(new QPushButton(QStringLiteral("CSV…"), this), "PlotExportCsv",
                          QStringLiteral("Export the data as CSV"));
    PlotExportPng = named(new QPushButton(QStringLiteral("PNG…"), this), "PlotExportPng",
                          QStringLiteral("Export the picture as PNG"));
    m_canvas = named(new PlotCanvas(m_data, this), "PlotCanvas", QStringLiteral("Plot"));
    m_legend = named(new PlotLegend(this), "PlotLegend", QStringLiteral("Series"));
    PlotCursor = named(new QLabel(this), "PlotCursor", QStringLiteral("Cursors"));
    PlotCursor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlotCounts = named(new QLabel(this), "PlotCounts", QStringLiteral("Counts"));
    PlotStatus = named(new QLabel(this), "PlotStatus", QStringLiteral("Status"));
    m_frameTimer = new QTimer(this);
    m_frameTimer->setObjectName(QStringLiteral("PlotFrameTimer"));
    // 20 ms gives 50 ticks a second; a host that delays each tick to twice that still gets 25.
    m_frameTimer->setInterval(kFrameIntervalMs);
    // A coarse timer may stretch each interval by a few ms, and the rate with it.
    m_frameTimer->setTimerType(Qt::PreciseTimer);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             PlotReading, PlotFrameFormat, PlotAxis, PlotAutoScale, PlotScaleMin, PlotScaleMax,
             PlotPause, PlotClear, PlotExportCsv, PlotExportPng})
        bar->addWidget(w);
    bar->setStretchFactor(PlotFrameFormat, 1);
    auto* legendScroll = new QScrollArea(this);
    legendScroll->setWidget(m_legend);
    legendScroll->setWidgetResizable(true);
    legendScroll->setFixedWidth(kLegendWidth);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_canvas, 1);
    middle->addWidget(legendScroll);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PlotCounts, 1);
    bottom->addWidget(PlotStatus);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(middle, 1);
    layout->addWidget(PlotCursor);
    layout->addLayout(bottom);

    // activated and clicked come only from the user, not from setCurrentIndex or setChecked, which
    // is why applyChoices calls readingChosen itself.
    connect(PlotReading, &QComboBox::activated, this, &PlotWindow::readingChosen);
    connect(PlotFrameFormat, &QLineEdit::editingFinished, this, &PlotWindow::readingChosen);
    connect(PlotAxis, &QComboBox::activated, this, [this](int index) {
        m_choices.axis = index == 1 ? PlotChoices::Axis::Sample : PlotChoices::Axis::Time;
        m_canvas->setAxis(index == 1 ? PlotReduction::Axis::Sample : PlotReduction::Axis::Time);
        storeChoices();
    });
    connect(PlotAutoScale, &QCheckBox::clicked, this, &PlotWindow::scaleChosen);
    connect(PlotScaleMin, &QDoubleSpinBox::editingFinished, this, &PlotWindow::scaleChosen);
    connect(PlotScaleMax, &QDoubleSpinBox::editingFinished, this, &PlotWindow::scaleChosen);
    connect(PlotPause, &QPushButton::clicked, this, &PlotWindow::PlotPauseClick);
    connect(PlotClear, &QPushButton::clicked, this, &PlotWindow::PlotClearClick);
    connect(PlotExportCsv, &QPushButton::clicked, this, &PlotWindow::PlotExportCsvClick);
    connect(PlotExportPng, &QPushButton::clicked, this, &PlotWindow::PlotExportPngClick);
    connect(m_legend, &PlotLegend::switched, this, &PlotWindow::seriesSwitched);
    // Zooming with the wheel changes the span, which is kept with the other choices.
    connect(m_canvas, &PlotCanvas::spanChanged, this, [this](double span) {
        m_choices.span = span;
        storeChoices();
    });
    // A drag away from the newest point checks Pause and runs the same handler a click would,
    // since setChecked emits no clicked; the button's text and the canvas' following then agree.
    connect(m_canvas, &PlotCanvas::followingStopped, this, [this] {
        PlotPause->setChecked(true);
        PlotPauseClick(true);
    });
    connect(m_canvas, &PlotCanvas::cursorsChanged, this, &PlotWindow::showCursors);
    connect(m_frameTimer, &QTimer::timeout, this, &PlotWindow::refresh);
}

// Puts the stored choices into the widgets and the canvas. When readingChosen runs at the end, the
// widgets already equal m_choices, so chosenAnew is false and nothing is stored back, but the data
// is still switched to the chosen reading.
void PlotWindow::applyChoices() {
    PlotReading->setCurrentIndex(m_choices.reading == PlotChoices::Reading::Frames ? 1 : 0);
    PlotFrameFormat->setText(m_choices.frameFormat);
    PlotAxis->setCurrentIndex(m_choices.axis == PlotChoices::Axis::Sample ? 1 : 0);
    m_canvas->setAxis(m_choices.axis == PlotChoices::Axis::Sample ? PlotReduction::Axis::Sample
                                                                  : PlotReduction::Axis::Time);
    m_canvas->setSpan(m_choices.span);
    PlotAutoScale->setChecked(m_choices.autoScale);
    PlotScaleMin->setValue(m_choices.fixedMin);
    PlotScaleMax->setValue(m_choices.fixedMax);
    PlotScaleMin->setEnabled(!m_choices.autoScale);
    PlotScaleMax->setEnabled(!m_choices.autoScale);
    m_canvas->setAutoScale(m_choices.autoScale);
    m_canvas->setFixedScale(m_choices.fixedMin, m_choices.fixedMax);
    readingChosen();
    showCounts();
    showCursors();
}

// A failed store only replaces the status text; the choices in memory stay.
void PlotWindow::storeChoices() {
    if (!m_choices.store(m_settings))
        PlotStatus->setText(QStringLiteral("The plot's choices could not be saved in %1")
                                .arg(m_settings.fileName()));
}

void PlotWindow::readingChosen() {
    const bool frames = PlotReading->currentIndex() == 1;
    PlotFrameFormat->setEnabled(frames);
    const PlotChoices::Reading reading =
        frames ? PlotChoices::Reading::Frames : PlotChoices::Reading::Text;
    // Compared before m_choices is overwritten below, so a format re-confirmed unchanged on
    // leaving the field is not stored again.
    const bool chosenAnew =
        reading != m_choices.reading || PlotFrameFormat->text() != m_choices.frameFormat;
    m_choices.reading = reading;
    m_choices.frameFormat = PlotFrameFormat->text();
    PlotStatus->clear();
    // Reset on every call, so a mended format lets packets in again.
    m_readingOk = true;
    if (frames) {
        const auto parsed = BinaryFrameFormat::parse(m_choices.frameFormat);
        const auto& now = m_data.frameFormat();
        if (!parsed.format) {
            // Nothing is read until the format is mended: packets read with a format the
            // user did not mean would only draw noise.
            m_readingOk = false;
            // The position is shown one higher than errorAt, so errorAt 0 reads as character 1.
            PlotStatus->setText(QStringLiteral("Frame format: %1 (at character %2)")
                                    .arg(parsed.error)
                                    .arg(parsed.errorAt + 1));
        } else if (!now || now->fields() != parsed.format->fields() ||
                   now->bigEndian() != parsed.format->bigEndian()) {
            m_data.readFrames(*parsed.format);
        }
    } else if (m_data.frameFormat()) {
        m_data.readText();
    }
    PlotStatus->setAccessibleDescription(PlotStatus->text());
    if (chosenAnew)
        storeChoices();
    refresh();
}

// With auto scale off, a pair that is not strictly rising, say 5 and 5, only sets the message and
// changes nothing. With it on, such a pair is accepted but not kept, so the last good fixed range
// stays for later.
void PlotWindow::scaleChosen() {
    const bool autoScale = PlotAutoScale->isChecked();
    PlotScaleMin->setEnabled(!autoScale);
    PlotScaleMax->setEnabled(!autoScale);
    const double lo = PlotScaleMin->value();
    const double hi = PlotScaleMax->value();
    if (!autoScale && !(lo < hi)) {
        PlotStatus->setText(QStringLiteral("The scale's bottom must be below its top"));
        return;
    }
    PlotStatus->clear();
    m_choices.autoScale = autoScale;
    if (lo < hi) {
        m_choices.fixedMin = lo;
        m_choices.fixedMax = hi;
    }
    m_canvas->setAutoScale(autoScale);
    m_canvas->setFixedScale(m_choices.fixedMin, m_choices.fixedMax);
    storeChoices();
}

// Hidden series are kept by name, not by index; removing first and then appending keeps each name
// in the list at most once.
void PlotWindow::seriesSwitched(int series, bool shown) {
    const QString name = QString::fromUtf8(m_data.name(series));
    m_choices.hidden.removeAll(name);
    if (!shown)
        m_choices.hidden.append(name);
    m_canvas->setShown(shownSeries());
    storeChoices();
    showCursors();
}

// One flag per series in index order, false when that series' name is among the hidden ones.
QList<bool> PlotWindow::shownSeries() const {
    QList<bool> shown;
    for (int i = 0; i < m_data.seriesCount(); ++i)
        shown.append(!m_choices.hidden.contains(QString::fromUtf8(m_data.name(i))));
    return shown;
}

// Only the first opening restarts the data; later ones keep what was gathered. The timer starts on
// each opening and stops in closeEvent.
void PlotWindow::openWindow() {
    if (!m_started) {
        m_data.restart(m_clock());
        m_started = true;
    }
    show();
    raise();
    activateWindow();
    m_frameTimer->start();
    refresh();
}

void PlotWindow::closeEvent(QCloseEvent* event) {
    m_frameTimer->stop();
    event->accept();
}

// Packets are dropped before the first opening, while the frame format cannot be read and while
// the window is hidden.
void PlotWindow::addPacket(const QByteArray& bytes, qint64 closedAtMs) {
    if (!m_started || !m_readingOk || !isVisible())
        return;
    m_data.addPacket(bytes, closedAtMs);
}

// m_drawnGeneration starts at the largest quint64, so the first call nearly surely draws. The
// legend and counts follow new data even while paused; only the canvas' repaint is skipped then.
void PlotWindow::refresh() {
    if (m_data.generation() == m_drawnGeneration)
        return;
    m_drawnGeneration = m_data.generation();
    m_canvas->setShown(shownSeries());
    showLegend();
    showCounts();
    if (!PlotPause->isChecked())
        m_canvas->update();
}

void PlotWindow::showLegend() {
    QList<PlotLegend::Entry> entries;
    const QList<bool> shown = shownSeries();
    for (int i = 0; i < m_data.seriesCount(); ++i)
        entries.append({QString::fromUtf8(m_data.name(i)), m_data.lastValue(i), shown[i]});
    m_legend->setEntries(entries);
}

// For 3 series and 2 skipped lines this reads "Series: 3, lines without numbers: 2"; the label is
// set only when that text changes.
void PlotWindow::showCounts() {
    QStringList parts;
    parts << QStringLiteral("Series: %1").arg(m_data.seriesCount());
    if (m_data.skippedLines())
        parts << QStringLiteral("lines without numbers: %1").arg(m_data.skippedLines());
    if (m_data.otherPackets())
        parts << QStringLiteral("packets of another length: %1").arg(m_data.otherPackets());
    if (m_data.valuesBeyondSeries())
        parts << QStringLiteral("values beyond %1 series: %2")
                     .arg(PlotData::MaxSeries)
                     .arg(m_data.valuesBeyondSeries());
    const QString text = parts.join(QStringLiteral(", "));
    if (PlotCounts->text() != text) {
        PlotCounts->setText(text);
        PlotCounts->setAccessibleDescription(text);
    }
}

// For each cursor, the value of every shown series at its nearest point is looked up and kept in
// values, so the deltas use the same numbers as the parts. With cursors at t=100 and t=250 the
// delta part starts "Δt=150 ms", and a series gets its own Δ only when both cursors found a value
// for it.
void PlotWindow::showCursors() {
    const bool sample = m_choices.axis == PlotChoices::Axis::Sample;
    const PlotReduction::Axis axis =
        sample ? PlotReduction::Axis::Sample : PlotReduction::Axis::Time;
    const QList<bool> shown = shownSeries();
    QStringList parts;
    std::optional<double> values[2][PlotData::MaxSeries];
    for (int k = 0; k < 2; ++k) {
        const auto x = m_canvas->cursorX(k);
        if (!x)
            continue;
        QString part = sample ? QStringLiteral("%1: sample %2").arg(k + 1).arg(number(*x))
                              : QStringLiteral("%1: t=%2 ms").arg(k + 1).arg(number(*x));
        for (int i = 0; i < m_data.seriesCount(); ++i) {
            if (!shown[i])
                continue;
            if (const auto at = PlotReduction::nearest(m_data.series(i), axis, *x)) {
                values[k][i] = m_data.series(i).valueAt(*at);
                part += QStringLiteral(" %1=%2").arg(QString::fromUtf8(m_data.name(i)),
                                                     number(*values[k][i]));
            }
        }
        parts << part;
    }
    if (m_canvas->cursorX(0) && m_canvas->cursorX(1)) {
        QString delta = (sample ? QStringLiteral("Δsamples=%1") : QStringLiteral("Δt=%1 ms"))
                            .arg(number(*m_canvas->cursorX(1) - *m_canvas->cursorX(0)));
        for (int i = 0; i < m_data.seriesCount(); ++i)
            if (values[0][i] && values[1][i])
                delta += QStringLiteral(" Δ%1=%2").arg(QString::fromUtf8(m_data.name(i)),
                                                       number(*values[1][i] - *values[0][i]));
        parts << delta;
    }
    const QString text = parts.isEmpty()
                             ? QStringLiteral("Click the plot for a cursor, Shift+click for a "
                                              "second one; Esc takes them away")
                             : parts.join(QStringLiteral("  |  "));
    PlotCursor->setText(text);
    PlotCursor->setAccessibleDescription(text);
}

// Pausing only stops the canvas following; refresh still runs and skips the canvas repaint while
// the button is checked.
void PlotWindow::PlotPauseClick(bool paused) {
    PlotPause->setText(paused ? QStringLiteral("Run") : QStringLiteral("Pause"));
    PlotPause->setAccessibleName(PlotPause->text());
    m_canvas->setFollowing(!paused);
}

// Restarts at the clock's now and drops the cursors; refresh redraws if the restart moved the
// generation.
void PlotWindow::PlotClearClick() {
    m_data.restart(m_clock());
    m_canvas->clearCursors();
    refresh();
}

// The name is made from the local date and time and the suffix, in the last export directory or
// else the home directory.
QString PlotWindow::suggestedPath(const QString& suffix) const {
    const QString dir = m_exportDir.isEmpty() ? QDir::homePath() : m_exportDir;
    return QDir(dir).filePath(
        QStringLiteral("plot_%1.%2")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")), suffix));
}

namespace {
// Writes through a save file, so a failed write leaves what was there; the error text, or
// an empty one.
QString saveWith(const QString& path, const std::function<bool(QIODevice&)>& write) {
    // An empty string means success; on a failed write the unfinished file is discarded, with a
    // fallback text when the device gives no error.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!write(file)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error.isEmpty() ? QStringLiteral("the data could not be written") : error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
} // namespace

void PlotWindow::PlotExportCsvClick() {
    const QString path = m_modal.chooseSaveFile(this, suggestedPath(QStringLiteral("csv")),
                                                QStringLiteral("CSV files (*.csv)"));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return;
    // The directory is remembered even if the save then fails.
    m_exportDir = QFileInfo(path).absolutePath();
    const QString error = saveWith(path, [this](QIODevice& out) { return m_data.writeCsv(out); });
    if (!error.isEmpty())
        m_modal.showMessage(
            QStringLiteral("The data could not be saved to %1: %2").arg(path, error));
}

void PlotWindow::PlotExportPngClick() {
    const QString path = m_modal.chooseSaveFile(this, suggestedPath(QStringLiteral("png")),
                                                QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    m_exportDir = QFileInfo(path).absolutePath();
    // The canvas is grabbed as it shows now, so a paused view is exported as seen.
    const QImage picture = m_canvas->grab().toImage();
    const QString error =
        saveWith(path, [&picture](QIODevice& out) { return picture.save(&out, "PNG"); });
    if (!error.isEmpty())
        m_modal.showMessage(
            QStringLiteral("The picture could not be saved to %1: %2").arg(path, error));
}
