#pragma once

#include <QChar>

#include <functional>

class QKeyEvent;
class QWidget;

// The events of an edit line that the command list windows react to, as plain callbacks.
struct LineEvents {
    // The typed character (see typedChar); true swallows the key.
    std::function<bool(QChar key)> keyPress = {};
    std::function<void(QKeyEvent*)> keyRelease = {};
    // The focus moved to another control of the window. Switching to another window is not
    // leaving the line: its text stays unstored until the user comes back.
    std::function<void()> exit = {};
    std::function<void()> doubleClick = {}; // replaces the line's own word selection
};

// '\r' for Enter, '\b' for Backspace, '\x1b' for Escape, the character for text keys; a null
// character for keys that type nothing (arrows, Delete, shortcuts), which are never refused.
QChar typedChar(const QKeyEvent* event);

// The handlers live as long as the widget.
void attachLineEvents(QWidget* widget, LineEvents events);
