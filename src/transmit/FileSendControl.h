#pragma once

#include "core/FileSender.h"
#include "session/TransferRunner.h"

#include <QObject>
#include <QString>
#include <QTimer>

class FileSendPanel;
class IModalHost;
class MainSettings;
class Session;
class Transmitter;

// "Send File...": the bytes of a file go out in HEX chunks, each an ordinary send through
// the one transmit operation. Its context menu sends and receives files with a protocol; the
// button then stops the transfer, the progress label follows it and the log gets its events. The 1
// ms timer sends one per tick while a file is being sent; besides, whenever the port has room the
// next chunks follow at once, so the file goes at the speed of the line and not of the timer.
class FileSendControl : public QObject {
    Q_OBJECT
public:
    FileSendControl(FileSendPanel& panel, MainSettings& settings, IModalHost& modal,
                    Session& session, Transmitter& transmitter, QObject* parent = nullptr);

    void Button49Click();
    void TimerSendFileTimer();
    // The port went away: what is left of the file is dropped.
    void portClosed();
    // The entries of Button49's context menu: a file transfer over the open port. Receiving
    // asks for the folder the files go to (XMODEM names its file by the time it came).
    void sendWith(TransferKind kind);
    void receiveWith(TransferKind kind);

signals:
    // "Send File..." was chosen with the port closed.
    void openPortRequired();

private:
    void startSending(const QString& path);
    void backToIdle();
    FileSender::Step step();
    void sendWhileRoom();
    bool transferMayStart();
    void startTransfer(const TransferRequest& request);
    void transferProgressed(qint64 bytes, qint64 total, int blocks, int retries);
    void transferFinished(bool ok, const QString& message);

    FileSendPanel& ui;
    MainSettings& m_settings;
    IModalHost& m_modal;
    Session& m_session;
    Transmitter& m_transmitter;
    QTimer m_timer{this}; // TimerSendFile: a chunk per tick while a file is being sent
    QTimer m_soon;        // the next chunks, as soon as the event loop is free
    FileSender m_sender;
    TransferRunner m_transfer;
    QString m_transferName; // "YMODEM send", for the progress
};
