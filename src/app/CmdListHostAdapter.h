#pragma once

#include "cmdlist/CmdListHost.h"

class TForm1;

// The main window as the command list window sees it.
class CmdListHostAdapter final : public ICmdListHost {
public:
    explicit CmdListHostAdapter(TForm1& main) : m_main(main) {}

    void SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode) override;
    QByteArray encode(const QString& text) const override;
    bool GetPortIsOpen() const override;
    bool GetSendBusy() const override;
    void showOpenPortError() override;
    IModalHost& modal() override;
    void cmdListClosed() override;
    void restoreMainWindow() override;

private:
    TForm1& m_main;
};
