#pragma once

#include <QDialog>

#include <functional>

class QLabel;

// The about window: product, version, what it is for, where to reach us, and where this
// run keeps its stored files and log files.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // The directories of this run; the log directory can change in the settings window
    // while the program runs, so the main window passes both each time it opens this one.
    void showDirectories(const QString& workDir, const QString& logDir);

    // Shows a directory in the desktop's file manager; false when none could be started.
    std::function<bool(const QString& dir)> openFolder;

private:
    void openDirectory(const QString& path);

    QLabel* m_workDir = nullptr;
    QLabel* m_logDir = nullptr;
    QLabel* m_openNote = nullptr;
    QString m_workPath;
    QString m_logPath;
};
