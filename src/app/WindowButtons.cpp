/*
 * Creates the six window buttons on the port bar at fixed x positions and forwards each click as
 * its own signal. setOpen maps a Window value to its button and hands it to setOpenMark.
 * followWidth shifts every button by the same offset from its design position.
 */
#include "app/WindowButtons.h"

#include "ui/OpenMark.h"
#include "ui/WidgetFactory.h"

#include <QPushButton>

namespace {

// Every button sits at y 1 and is 26 by 23 pixels; only the left edge differs.
QPushButton* barButton(QWidget* parent, const char* name, const QString& caption, int left,
                       const QString& hint) {
    return placeText<QPushButton>(parent, name, caption, QRect(left, 1, 26, 23), hint);
}

} // namespace

WindowButtons::WindowButtons(QWidget* bar) : QObject(bar) {
    m_settings = barButton(bar, "SettBt", "Sett", 656, "Other settings");
    m_sentLog = barButton(bar, "CSLbt", "LSC", 684, "List of sent commands ");
    m_commandList = barButton(bar, "BtListCmd", "L", 712, "Additional command list");
    m_font = barButton(bar, "BTFont", "Font", 740, "Font settings");
    m_colours = barButton(bar, "BTPalitra", "C", 768, "Switch Colors");
    m_info = barButton(bar, "BtInfo", "I", 908, "Info");
    connect(m_settings, &QPushButton::clicked, this, &WindowButtons::settingsClicked);
    connect(m_sentLog, &QPushButton::clicked, this, &WindowButtons::sentLogClicked);
    connect(m_commandList, &QPushButton::clicked, this, &WindowButtons::commandListClicked);
    connect(m_font, &QPushButton::clicked, this, &WindowButtons::fontClicked);
    connect(m_colours, &QPushButton::clicked, this, &WindowButtons::coloursClicked);
    connect(m_info, &QPushButton::clicked, this, &WindowButtons::infoClicked);
}

// The colours button has no Window value, so setOpen never marks it. The return after the switch
// only covers a value outside the listed ones.
QPushButton* WindowButtons::button(Window window) const {
    switch (window) {
    case Window::Settings:
        return m_settings;
    case Window::SentLog:
        return m_sentLog;
    case Window::CommandList:
        return m_commandList;
    case Window::Font:
        return m_font;
    case Window::Info:
        return m_info;
    }
    return m_info;
}

void WindowButtons::setOpen(Window window, bool open) {
    setOpenMark(button(window), open);
}

void WindowButtons::followWidth(int dw) {
    // These left edges repeat the constructor's. Moving from the design x rather than the current
    // x keeps repeated calls from adding up: dw 40 puts Info at 948 however often the call is
    // made.
    const std::pair<QPushButton*, int> moving[] = {{m_settings, 656},    {m_sentLog, 684},
                                                   {m_commandList, 712}, {m_font, 740},
                                                   {m_colours, 768},     {m_info, 908}};
    for (const auto& [w, left] : moving)
        w->move(left + dw, w->y());
}
