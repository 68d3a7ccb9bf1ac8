#pragma once

#include "core/Charset.h"

#include <QByteArray>
#include <QObject>

struct MainControls;
class MainSettings;
class SentCommandsWindow;

// The main window's side of the list of sent commands: "LSC" opens it, every send
// is copied into it while it is open, optionally marked with its data mode, and
// its list takes the colours and the font of the main log window.
class SentLogControl : public QObject {
    Q_OBJECT
public:
    SentLogControl(MainControls& ui, MainSettings& settings, QObject* parent = nullptr);

    // The window is created after the main window.
    void attachWindow(SentCommandsWindow* window);

    void CSLbtClick();
    // line is in the traffic's code page, which setCharset follows.
    void WriteLogSendData(const QByteArray& line, bool hexMode);
    void setCharset(Charset charset) { m_charset = charset; }
    void ChModeClick();
    void FormClose();
    bool isOpen() const { return m_open; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeMainLogLook();

    MainControls& ui;
    MainSettings& m_settings;
    SentCommandsWindow* m_window = nullptr;
    bool m_open = false;
    Charset m_charset = Charset::Windows1251;
};
