#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>

#include <optional>

class ModemLamps;
class PortBar;
class QMenu;
class QPoint;
class QWidget;
class Session;

// What the user drives and sees of the port's lines: DTR, RTS and "Send break" in the
// context menus of the port box and the connect button, and the lamps of the modem input
// lines in the statistics panel. DTR and RTS start off at every open, as the port does, so
// opening never resets a board. A port that cannot drive them shows them disabled with the
// reason; nothing is ever reported in a message box.
class LineControls : public QObject {
    Q_OBJECT
public:
    LineControls(PortBar& bar, ModemLamps& lamps, Session& session, QObject* parent = nullptr);
    ~LineControls() override;

    // The port was opened (by the user or by a reconnection), or closed.
    void portOpened();
    void portClosed();

    QAction& dtr() { return m_dtr; }
    QAction& rts() { return m_rts; }
    QAction& sendBreak() { return m_break; }
    // Why the controls are disabled, or empty while they are not.
    QString note() const { return m_note.text(); }

    // What a lamp says of its line.
    enum class Lamp { Unknown, Off, On };
    static Lamp lampFor(std::optional<quint8> lines, quint8 bit);

private:
    void showMenu(QMenu* menu, QWidget* owner, const QPoint& pos);
    void drive(QAction& action, bool (Session::*set)(bool), bool on);
    void refresh();
    void showLines();

    PortBar& m_bar;
    ModemLamps& m_lamps;
    Session& m_session;
    QAction m_note;
    QAction m_dtr;
    QAction m_rts;
    QAction m_break;
    QPointer<QMenu> m_menu; // the one shown, closed when another opens
    bool m_open = false;
};
