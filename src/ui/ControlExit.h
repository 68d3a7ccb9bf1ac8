#pragma once

#include <QEvent>
#include <QFocusEvent>

// A control is left when the focus moves to another control of the window. Losing the
// focus because another window came up (a message box, a popup, another program) is not
// leaving it: the control gets the focus back with the window.
inline bool isControlExit(const QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
