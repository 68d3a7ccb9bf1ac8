#pragma once

#include <QObject>
#include <QTimer>

// The pace of everything on screen that follows the traffic: the log windows' new lines,
// the statistics and the byte counters. Whoever has something to show asks for a frame;
// the frame comes once, a frame's length later, for all of them together, so a stream of
// a thousand reads a second wakes the window 25 times a second and not once per read
// and label.
class FrameClock : public QObject {
    Q_OBJECT
public:
    // More frames cost painting, not information.
    static constexpr int kFrameMs = 40;

    explicit FrameClock(QObject* parent = nullptr);

    // A frame comes within kFrameMs; asking again before it changes nothing.
    void request();
    void stop() { m_timer.stop(); }

signals:
    void frame();

private:
    QTimer m_timer;
};
