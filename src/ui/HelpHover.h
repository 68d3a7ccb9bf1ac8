#pragma once

class QObject;
class QWidget;

// How a control takes part in the help column: a control with help of its own shows it
// once the pointer rests on it; a few others blank the help when the pointer moves over
// them. The panel that owns a control marks it; the help presenter watches the marks,
// not the panels.
namespace HelpHover {

void offersHelp(QWidget* control);
void clearsHelp(QWidget* control);
bool offers(const QObject* object);
bool clears(const QObject* object);

} // namespace HelpHover
