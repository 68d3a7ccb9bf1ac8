/*
 * Implements ICmdListHost by forwarding its calls to a MainWindow.
 */
#pragma once

#include "cmdlist/ICmdListHost.h"

class MainWindow;

// The main window as the command list window sees it.
class CmdListHostAdapter final : public ICmdListHost {
public:
    explicit CmdListHostAdapter(MainWindow& main) : m_main(main) {}

    void sendBytes(const QByteArray& command, const QByteArray& tail, bool hexMode) override;
    QByteArray encode(const QString& text) const override;
    bool portIsOpen() const override;
    bool sendBusy() const override;
    void showOpenPortError() override;
    IModalHost& modal() override;
    void cmdListClosed() override;
    void restoreMainWindow() override;

private:
    // Held by reference: the main window must outlive the adapter.
    MainWindow& m_main;
};
