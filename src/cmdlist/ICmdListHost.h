#pragma once

#include <QByteArray>
#include <QString>

class IModalHost;

// What the command list window needs from the main window; it knows nothing else of it.
class ICmdListHost {
public:
    virtual ~ICmdListHost() = default;

    // The one transmit operation; command and tail are 8-bit text.
    virtual void sendBytes(const QByteArray& command, const QByteArray& tail, bool hexMode) = 0;
    // A stored text as bytes of the traffic's code page.
    virtual QByteArray encode(const QString& text) const = 0;
    virtual bool portIsOpen() const = 0;
    virtual bool sendBusy() const = 0;
    // The window that asks the user to open the port, run modally.
    virtual void showOpenPortError() = 0;
    virtual IModalHost& modal() = 0;
    // The window was closed: CmdListOpen off and the "L" button back to its normal font.
    virtual void cmdListClosed() = 0;
    // After saving: a minimised main window comes back maximised.
    virtual void restoreMainWindow() = 0;
};
