#pragma once

#include "core/FileSender.h"

#include <QObject>
#include <QString>

struct MainControls;
class IModalHost;
class MainSettings;
class QTimer;
class Session;
class Transmitter;

// "Send File...": the bytes of a file go out in HEX chunks, one per timer tick,
// each an ordinary send through the one transmit operation. The timer runs only
// while a file is being sent.
class FileSendControl : public QObject {
    Q_OBJECT
public:
    FileSendControl(MainControls& ui, MainSettings& settings, IModalHost& modal, Session& session,
                    Transmitter& transmitter, QTimer& timerSendFile, QObject* parent = nullptr);

    void Button49Click();
    void TimerSendFileTimer();
    // The port went away: what is left of the file is dropped.
    void portClosed();

    QString SendFileName() const { return m_fileName; }

signals:
    // "Send File..." was chosen with the port closed.
    void openPortRequired();

private:
    void startSending(const QString& path);
    void backToIdle();

    MainControls& ui;
    MainSettings& m_settings;
    IModalHost& m_modal;
    Session& m_session;
    Transmitter& m_transmitter;
    QTimer& m_timer;
    FileSender m_sender;
    QString m_fileName;
};
