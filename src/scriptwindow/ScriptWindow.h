#pragma once

#include <QWidget>

class ExtraSettings;
class IModalHost;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Script": the last scripts, Run and Stop, and what the running script prints and how it
// ended. It only asks and shows: the run itself belongs to the composition root.
class ScriptWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* RecentKey = "Script/Recent";

    ScriptWindow(QWidget* parent, ExtraSettings& settings, IModalHost& modal);

public slots:
    void openWindow();
    // name: the running script's file; empty once none runs.
    void showRunning(const QString& name);
    void showLine(const QString& text);

signals:
    void runRequested(const QString& path);
    void stopRequested();

private:
    void chooseFile();
    void runChosen();
    void remember(const QString& path);

    ExtraSettings& m_settings;
    IModalHost& m_modal;
    QComboBox* ScriptFile = nullptr;
    QPushButton* ScriptOpen = nullptr;
    QPushButton* ScriptRun = nullptr;
    QPushButton* ScriptStop = nullptr;
    QLabel* ScriptState = nullptr;
    QPlainTextEdit* ScriptOutput = nullptr;
};
