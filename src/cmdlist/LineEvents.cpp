/*
 * Turns a widget's raw Qt events into the plain LineEvents callbacks through an event filter
 * parented to that widget. typedChar reduces a key press to a single character before keyPress
 * sees it.
 */
#include "cmdlist/LineEvents.h"

#include "ui/ControlExit.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {

class LineEventFilter : public QObject {
public:
    LineEventFilter(QWidget* widget, LineEvents events)
        : QObject(widget), m_events(std::move(events)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (m_events.keyPress) {
                const QChar key = typedChar(static_cast<QKeyEvent*>(event));
                // Keys with no typed character skip the callback and are never swallowed.
                if (!key.isNull())
                    return m_events.keyPress(key);
            }
            break;
        case QEvent::KeyRelease:
            if (m_events.keyRelease)
                m_events.keyRelease(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::FocusOut:
            // Only a focus loss that isControlExit accepts counts as leaving the line.
            if (m_events.exit && isControlExit(event))
                m_events.exit();
            break;
        case QEvent::MouseButtonDblClick:
            // Handled here instead of selecting the word under the pointer.
            if (m_events.doubleClick) {
                m_events.doubleClick();
                return true;
            }
            break;
        default:
            break;
        }
        // Returning false lets the widget handle the event in its usual way.
        return false;
    }

private:
    LineEvents m_events;
};

} // namespace

QChar typedChar(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u'\r';
    case Qt::Key_Backspace:
        return u'\b';
    case Qt::Key_Escape:
        return QChar(0x1b);
    default:
        break;
    }
    // Enter, Backspace and Escape are mapped before this check, so they come through even with a
    // modifier held. Other keys pressed with Ctrl, Alt or Meta give null, so shortcuts never reach
    // keyPress.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return {};
    return text.at(0);
}

void attachLineEvents(QWidget* widget, LineEvents events) {
    // The filter's QObject parent is the widget, so the filter is deleted along with it.
    widget->installEventFilter(new LineEventFilter(widget, std::move(events)));
}
