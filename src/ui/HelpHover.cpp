#include "ui/HelpHover.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kRole[] = "helpHover";
enum Role { None, Offers, Clears };

void mark(QWidget* control, Role role) {
    // Moves without a pressed button reach a control only while it tracks the mouse.
    control->setMouseTracking(true);
    control->setProperty(kRole, int(role));
}
} // namespace

void HelpHover::offersHelp(QWidget* control) {
    mark(control, Offers);
}

void HelpHover::clearsHelp(QWidget* control) {
    mark(control, Clears);
}

bool HelpHover::offers(const QObject* object) {
    return object->property(kRole).toInt() == Offers;
}

bool HelpHover::clears(const QObject* object) {
    return object->property(kRole).toInt() == Clears;
}
