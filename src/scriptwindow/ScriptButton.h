#pragma once

#include <QObject>

class QPushButton;
class QWidget;

// The main window's sign of a running script, and its way to stop it: "Script..." opens
// the script window; while a script runs the button says "Stop", lit, and stops it.
class ScriptButton : public QObject {
    Q_OBJECT
public:
    explicit ScriptButton(QWidget* panel);

    void followWidth(int dw);

public slots:
    // name: the running script's file; empty once none runs.
    void showRunning(const QString& name);

signals:
    void openRequested();
    void stopRequested();

private:
    QPushButton* ScriptBt = nullptr;
    bool m_running = false;
};
