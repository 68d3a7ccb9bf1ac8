#pragma once

#include "core/ExtraSettings.h"
#include "core/FrameFormat.h"
#include "serial/DeviceLink.h"

#include <QAction>
#include <QActionGroup>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class ExtraSettings;
class ModemLamps;
class PortBar;
class QMenu;
class QPoint;
class QWidget;
class Session;

// What the user drives and sees of the port's lines: DTR, RTS, "Send break", the parity
// and the flow control in the context menus of the port box and the connect button, and
// the lamps of the modem input lines and the line-error counts in the statistics panel.
// DTR and RTS start off at every open, as the port does, so opening never resets a board.
// A port that cannot drive them shows them disabled with the reason; nothing is ever
// reported in a message box. Parity and flow control are kept in the extra settings file
// and locked, like the port bar's line settings, while a connection stands.
class LineControls : public QObject {
    Q_OBJECT
public:
    LineControls(PortBar& bar, ModemLamps& lamps, Session& session, ExtraSettings& extra,
                 QObject* parent = nullptr);
    ~LineControls() override;

    // The port was opened (by the user or by a reconnection), or closed.
    void portOpened();
    void portClosed();
    // The line settings are locked while a connection is being made or stands.
    void lockFrame(bool locked);
    // "R" of the statistics: the line errors count from zero again.
    void resetLineErrors();

    Parity parity() const { return m_parity; }
    FlowControl flow() const { return m_flow; }
    // The user's choice, as a menu click makes it.
    void chooseParity(Parity parity);
    void chooseFlow(FlowControl flow);

    static constexpr const char* ParityKey = ExtraSettings::ParityKey;
    static constexpr const char* FlowKey = ExtraSettings::FlowKey;
    // How often the counts are read while the port is open.
    static constexpr int kErrorPollMs = 500;

    QAction& dtr() { return m_dtr; }
    QAction& rts() { return m_rts; }
    QAction& sendBreak() { return m_break; }
    // Why the controls are disabled, or empty while they are not.
    QString note() const { return m_note.text(); }

    // What a lamp says of its line.
    enum class Lamp { Unknown, Off, On };
    static Lamp lampFor(std::optional<quint8> lines, quint8 bit);

signals:
    // Parity or flow control was chosen (and at start, as stored); used at the next open.
    void frameChosen(Parity parity, FlowControl flow);

private:
    void showMenu(QMenu* menu, QWidget* owner, const QPoint& pos);
    void drive(QAction& action, bool (Session::*set)(bool), bool on);
    void refresh();
    void showLines();
    void showLineErrors();
    void showFrameChoice();
    void checkFrameActions();

    PortBar& m_bar;
    ModemLamps& m_lamps;
    Session& m_session;
    QAction m_note;
    QAction m_dtr;
    QAction m_rts;
    QAction m_break;
    ExtraSettings& m_extra;
    Parity m_parity = Parity::None;
    FlowControl m_flow = FlowControl::None;
    QActionGroup m_parityGroup{this};
    QActionGroup m_flowGroup{this};
    QTimer m_errorPoll;
    LineErrorCounts m_errorBase; // the counts at the last "R" or open
    bool m_frameLocked = false;
    QPointer<QMenu> m_menu; // the one shown, closed when another opens
    bool m_open = false;
};
