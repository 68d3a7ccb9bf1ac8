#include "transmit/Transmitter.h"

#include "core/CmdHistory.h"
#include "core/CodePage.h"
#include "core/LogLine.h"
#include "core/SendEncoding.h"
#include "core/TerminalState.h"
#include "receive/LogViews.h"
#include "serial/SerialLink.h"
#include "ui/MainControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTime>

Transmitter::Transmitter(MainControls& controls, TerminalState& state, SerialLink& link,
                         CmdHistory& history, LogViews& views, QObject* parent)
    : QObject(parent), ui(controls), m_state(state), m_link(link), m_history(history),
      m_views(views) {}

bool Transmitter::portIsOpen() const {
    return m_link.isOpen();
}

void Transmitter::SendPortData(const QByteArray& command, const QByteArray& tail, bool hexMode) {
    if (m_state.SendBusy)
        return; // a timer firing inside a modal shown by a send is dropped, not queued

    if (m_views.mainWindowLines() > kMaxLinesBeforeClear ||
        m_state.RxChars > kMaxRxCharsBeforeSend) {
        m_views.clearLiveWindows();
        m_state.RxChars = 0;
    }

    m_state.SendBusy = true;
    const auto clearBusy = qScopeGuard([this] { m_state.SendBusy = false; });

    if (!m_link.isOpen()) {
        if (showOpenPortError)
            showOpenPortError();
        return;
    }
    if (command.isEmpty())
        return;

    if (!m_state.CmdListOpen && !m_state.FileSending && m_history.record(command) &&
        m_state.HistoryRefresh && ReadOldCmd)
        ReadOldCmd();

    // Checksums in the tail are always those of the console line in the window's data
    // mode, whichever command goes out (a macro, a file line, a command list row).
    const QByteArray converted =
        SendEncoding::ConvAddStr(tail, CodePage::encode(ui.MainStrCmd->text()), m_state.HexMode);
    const SendEncoding::SendData data = SendEncoding::EncodeSendData(command, converted, hexMode);

    m_link.purge();
    m_link.write(data.bytes);

    ++m_state.TxPackets;
    ui.LSend->setText(QStringLiteral("Send: %1").arg(m_state.TxPackets));
    m_state.TxBytes += data.bytes.size();
    ui.StaticText3->setText(m_state.byteCounters());

    const QByteArray prefix =
        LogLine::prefix(LogLine::Direction::Sent, ui.VisTime->isChecked(), QTime::currentTime(),
                        ui.CntBytesBox->isChecked(), data.bytes.size());
    const QByteArray logLine = prefix + data.primaryText;
    m_views.MemoUpd(logLine, prefix + data.otherText);
    if (m_state.SentLogOpen && WriteLogSendData)
        WriteLogSendData(logLine, hexMode);
}
