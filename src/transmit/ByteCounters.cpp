#include "transmit/ByteCounters.h"

#include "session/Session.h"
#include "transmit/ConsolePanel.h"
#include "ui/FrameClock.h"

#include <QLabel>
#include <QPushButton>

ByteCounters::ByteCounters(ConsolePanel& panel, Session& session, FrameClock& frames,
                           QObject* parent)
    : QObject(parent), m_panel(panel), m_session(session) {
    // A stream changes the counters with every read; they are shown with the next frame,
    // so an idle terminal does not wake up and a stream wakes the window once a frame.
    connect(&m_session, &Session::countersChanged, this, [this, &frames] {
        m_due = true;
        frames.request();
    });
    connect(&frames, &FrameClock::frame, this, [this] {
        if (m_due)
            show();
    });
    connect(&m_session, &Session::sent, this, &ByteCounters::show);
    connect(m_panel.BTResetCnt, &QPushButton::clicked, this, &ByteCounters::reset);
}

void ByteCounters::reset() {
    m_session.resetByteCounters();
    show();
}

void ByteCounters::show() {
    m_due = false;
    m_panel.StaticText3->setText(m_session.byteCounters());
}
