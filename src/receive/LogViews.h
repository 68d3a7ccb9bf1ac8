#pragma once

#include "core/Charset.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

struct MainControls;
struct TerminalState;
class Session;

// The one log output: the live windows and their companions, the paused copy, the
// additional windows and the Monitor-Dialog mode. The session decides which lines
// are shown; this passes it the filter line and mode as they are edited.
//
// Lines reach the windows in batches, once per display frame, so a fast stream
// does not lay out the document once per line; order is kept and nothing is
// dropped, and a pause shows everything up to the line that caused it.
class LogViews : public QObject {
    Q_OBJECT
public:
    LogViews(MainControls& ui, TerminalState& state, Session& session, QObject* parent = nullptr);

    // logLine goes to the main window, otherLine to its companion.
    void MemoUpd(const QByteArray& logLine, const QByteArray& otherLine);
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
    void HSBtClick();

    // Clears the two live windows (the bounds of the log).
    void clearLiveWindows();
    int mainWindowLines() const;
    // Appends what is waiting for the next frame now.
    void flushPending();

    // Gives the log windows their geometry after the additional windows or the
    // Monitor-Dialog mode were switched; the window's layout owns the sizes.
    std::function<void()> layoutLogWindows;

    // A logged line, in the given code page, as the windows show it.
    static QString displayText(const QByteArray& line, Charset charset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFilterHints();
    void relayout();

    MainControls& ui;
    TerminalState& m_state;
    const Session& m_session;
    QString m_pendingMain;
    QString m_pendingAdd;
    QTimer m_flush;
};
