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
    // While each frame brings more new lines than a window shows, nobody reads them as
    // they pass: five frames a second keep the stream in sight at a fifth of the
    // painting.
    static constexpr int kCrowdedFrameMs = 200;

    explicit FrameClock(QObject* parent = nullptr);

    // A frame comes within kFrameMs; asking again before it changes nothing.
    void request();
    void stop() { m_timer.stop(); }
    // Whether the frame just shown brought more than a screenful; the next frames come
    // at the crowded pace until one does not.
    void setCrowded(bool crowded) { m_timer.setInterval(crowded ? kCrowdedFrameMs : kFrameMs); }
    int frameMs() const { return m_timer.interval(); }

signals:
    void frame();

private:
    QTimer m_timer;
};
