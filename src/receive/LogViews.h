#pragma once

#include "core/AnsiDecoder.h"
#include "core/Charset.h"
#include "receive/LogArea.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

class FrameClock;
class LogBar;
class Session;

// The one log output: the live windows and their companions, the paused copy, the
// additional windows and the Monitor-Dialog mode. The session decides which lines
// are shown; this passes it the filter line and mode as they are edited.
//
// Lines reach the windows in batches, once per display frame, so a fast stream does
// not repaint once per line; order is kept and nothing is dropped, and a pause shows
// everything up to the line that caused it.
class LogViews : public QObject {
    Q_OBJECT
public:
    LogViews(LogBar& bar, LogArea& area, Session& session, FrameClock& frames,
             QObject* parent = nullptr);

    // logLine goes to the main window, otherLine to its companion.
    void showLine(const QByteArray& logLine, const QByteArray& otherLine, qsizetype prefixLength);
    // The device's ANSI colours drawn in the text window (the main window in ASCII mode,
    // its companion in HEX mode) from the next line on; the hex window shows the bytes.
    void setDeviceColours(bool on);
    void PauseLog();

    void StartStopClick();
    void BTLogClick();
    void AddWindowClick();
    void MonDialogClick();
    void MainWindowDblClick();
    void SecondWindowDblClick();
    void FiltrLogClick();
    void FiltrLogExit();
    void RBCaptClick();
    void RBOutClick();

    // Clears all four windows (start-up).
    void clearAll();
    // Clears the two live windows (the bounds of the log).
    void clearLiveWindows();
    // As packets are shown: past its bound of received characters the live log starts afresh.
    void keepWithinBounds();
    // Before a send: a live log past its bounds of lines or characters starts afresh.
    void makeRoomForSend();
    // Received characters shown since the live windows were last cleared.
    void countReceived(qsizetype chars) { m_rxChars += chars; }
    qint64 receivedChars() const { return m_rxChars; }

    bool isPaused() const { return m_paused; }
    const LogArrangement& arrangement() const { return m_arrangement; }
    int mainWindowLines() const;
    // Shows what is waiting for the next frame now.
    void flushPending();

    // A logged line, in the given code page, as the windows show it.
    static QString displayText(const QByteArray& line, Charset charset);

signals:
    // The additional windows or the Monitor-Dialog mode were switched: the log windows
    // need their geometry again, which the window's layout owns.
    void arrangementChanged(const LogArrangement& arrangement);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFilterHints();
    void relayout();

    LogBar& m_bar;
    LogArea& m_area;
    const Session& m_session;
    bool m_paused = false;
    LogArrangement m_arrangement;
    qint64 m_rxChars = 0;
    // The lines logged since the last frame, as the session made them.
    struct PendingLine {
        QByteArray logLine;
        QByteArray otherLine;
        Charset charset;
        qsizetype prefixLength;
        bool hexMode; // which of the two is the text
    };
    // The lines of one logged line into a window, with the device's colours when asked.
    void addLines(LogView* view, const QByteArray& bytes, Charset charset, bool coloured,
                  qsizetype prefixLength);
    bool m_deviceColours = false;
    // Carries a colour and a split sequence from one packet to the next.
    AnsiDecoder m_ansi;
    std::vector<PendingLine> m_pending;
    void dropPending();
    // Lines of the window in m_pending up to m_pendingCounted.
    mutable int m_pendingLines = 0;
    mutable std::size_t m_pendingCounted = 0;
    FrameClock& m_frames;
};
