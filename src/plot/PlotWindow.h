#pragma once

#include "core/PlotChoices.h"
#include "core/PlotData.h"

#include <QWidget>

#include <functional>

class ExtraSettings;
class IModalHost;
class PlotCanvas;
class PlotLegend;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// "Plot": the numbers of the received packets as curves while they come. It reads packets
// only while it is open, on the time of their packet since the plot started or on their
// sample number; the picture is drawn about 30 times a second at most and only when
// something came. The reading, the frame format, the axis, the series switched off and the scale
// are kept in the extra settings file.
class PlotWindow : public QWidget {
    Q_OBJECT
public:
    PlotWindow(QWidget* parent, ExtraSettings& settings, IModalHost& modal);
    ~PlotWindow() override;

    // Now in ms on the clock of the packets' times.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Shows the window; the first time, the plot starts now.
    void openWindow();
    // A received packet and when it closed, in ms of the clock.
    void addPacket(const QByteArray& bytes, qint64 closedAtMs);

    // Handlers of the window's buttons.
    void PlotPauseClick(bool paused);
    void PlotClearClick();
    void PlotExportCsvClick();
    void PlotExportPngClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void applyChoices();
    void storeChoices();
    void readingChosen();
    void scaleChosen();
    void seriesSwitched(int series, bool shown);
    void refresh();
    void showLegend();
    void showCounts();
    void showCursors();
    QList<bool> shownSeries() const;
    QString suggestedPath(const QString& suffix) const;

    ExtraSettings& m_settings;
    IModalHost& m_modal;
    std::function<qint64()> m_clock;
    PlotChoices m_choices;
    PlotData m_data;
    bool m_started = false;
    // False while the frame format cannot be read: nothing is plotted then.
    bool m_readingOk = true;
    quint64 m_drawnGeneration = ~quint64(0);
    QString m_exportDir;

    QComboBox* PlotReading;
    QLineEdit* PlotFrameFormat;
    QComboBox* PlotAxis;
    QCheckBox* PlotAutoScale;
    QDoubleSpinBox* PlotScaleMin;
    QDoubleSpinBox* PlotScaleMax;
    QPushButton* PlotPause;
    QPushButton* PlotClear;
    QPushButton* PlotExportCsv;
    QPushButton* PlotExportPng;
    PlotCanvas* m_canvas;
    PlotLegend* m_legend;
    QLabel* PlotCursor;
    QLabel* PlotCounts;
    QLabel* PlotStatus;
    QTimer* m_frameTimer;
};
