#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

// Measurement aid for the benchmarks, active only with --bench: says on standard
// output when the main window is first shown, and at exit the longest time the
// event loop was kept from running a 10 ms timer and how many frames the plot drew.
class BenchProbe : public QObject {
    Q_OBJECT
public:
    explicit BenchProbe(QWidget* mainWindow);
    ~BenchProbe() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void reportShown();

    QWidget* m_main;
    bool m_shown = false;
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_maxStallMs = 0;
    QWidget* m_plotCanvas = nullptr;
    qint64 m_plotFrames = 0;
};
