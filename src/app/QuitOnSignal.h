#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into an orderly close of the main window, so
// that a logout or a Ctrl+C in the terminal still saves the stores and the log.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

signals:
    void quitRequested();
    // The same, with the signal's number.
    void signalReceived(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};
