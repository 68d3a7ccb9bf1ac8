#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

struct MainControls;
struct TerminalState;

// The one log output: the filter, the live windows and their companions, the
// paused copy, the additional windows and the Monitor-Dialog mode.
//
// Lines reach the windows in batches, once per display frame, so a fast stream
// does not lay out the document once per line; order is kept and nothing is
// dropped, and a pause shows everything up to the line that caused it.
class LogViews : public QObject {
    Q_OBJECT
public:
    LogViews(MainControls& ui, TerminalState& state, QObject* parent = nullptr);

    // logLine goes to the main window (and the log file), otherLine to its companion.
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

    // Called for every shown log line while a log file is written.
    std::function<void(const QByteArray&)> writeToLogFile;
    // Gives the log windows their geometry after the additional windows or the
    // Monitor-Dialog mode were switched; the window's layout owns the sizes.
    std::function<void()> layoutLogWindows;

    static QString displayText(const QByteArray& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFilterHints();
    void relayout();

    MainControls& ui;
    TerminalState& m_state;
    QString m_pendingMain;
    QString m_pendingAdd;
    QByteArray m_filter; // the filter line in the 8-bit code page
    QTimer m_flush;
};
