#pragma once

#include "core/Charset.h"

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QPalette>

class MainSettings;

// The main window's side of the list of sent commands: "LSC" opens it, every send
// is copied into it while it is open, optionally marked with its data mode, and
// its list takes the colours and the font of the main log window. The window itself is
// the application's; this asks for it and feeds it through signals.
class SentLogControl : public QObject {
    Q_OBJECT
public:
    explicit SentLogControl(MainSettings& settings, QObject* parent = nullptr);

    // "LSC": opens the window, or raises it.
    void openWindow();
    // The main log's font and colours, which the list takes on.
    void setMainLogLook(const QPalette& palette, const QFont& font);
    // line is in the traffic's code page, which setCharset follows.
    void WriteLogSendData(const QByteArray& line, bool hexMode);
    void setCharset(Charset charset) { m_charset = charset; }
    // "Show send mode" of the window was clicked.
    void ChModeClick(bool checked);
    // The window was closed.
    void FormClose();
    bool isOpen() const { return m_open; }

signals:
    // The window was opened or closed (its button shows it).
    void openChanged(bool open);
    // The window is to be shown (or raised), with its "Show send mode" as stored.
    void windowRequested(bool showSendMode);
    void lineAdded(const QString& line);
    // The list's colours (Base and Text) and font, whenever they change while it is open.
    void lookChanged(const QPalette& palette, const QFont& font);

private:
    MainSettings& m_settings;
    bool m_open = false;
    Charset m_charset = Charset::Windows1251;
    QPalette m_mainLogPalette;
    QFont m_mainLogFont;
};
