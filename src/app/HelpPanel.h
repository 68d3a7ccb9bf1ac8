#pragma once

#include "app/HelpTexts.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class HelpLines;
class QWidget;

// What writes the help column: the general note at start-up, and a control's own help
// once the pointer has rested on it for kRestMs. Moving over the log windows, the panel
// backgrounds and a few buttons blanks the lines. The controls are told apart by the marks
// their panels gave them.
//
// One single-shot timer, restarted by every pointer move over a help-bearing
// control, stands for the hover count; nothing ticks while the pointer is still.
class HelpPanel : public QObject {
    Q_OBJECT
public:
    // panels: the frames whose own background blanks the help.
    HelpPanel(HelpLines& lines, const QList<QWidget*>& panels, QObject* parent = nullptr);
    ~HelpPanel() override;

    static constexpr int kRestMs = 1000;
    static constexpr int kMinFontPx = 9;

    void OutHelpHelp();
    void ClearHelp();
    // Writes the twelve lines of an entry into STH1 .. STH12.
    void showHelp(const HelpTexts::Entry& entry);

    // The control whose help follows if the pointer stays; null when none.
    QWidget* pendingControl() const { return m_rest.isActive() ? m_pending.data() : nullptr; }
    // Milliseconds until that help is shown; -1 when none is pending.
    int restRemainingMs() const { return m_rest.remainingTime(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitFont();
    void helpControlMoved(QWidget* control);
    void clearOnlyMoved();
    void onRested();

    HelpLines& m_lines;
    QTimer m_rest;
    QPointer<QWidget> m_pending;
    QSet<QObject*> m_panels; // blank only over their own background
};
