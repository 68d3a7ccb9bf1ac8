/*
 * Places the main window's script button and switches it between two looks. showRunning sets
 * m_running from whether it is given a name, then relabels, redescribes and recolours the button.
 * A click emits stopRequested or openRequested depending on that flag. The constructor calls
 * showRunning with an empty name, so the button starts idle.
 */
#include "scriptwindow/ScriptButton.h"

#include "ui/Colours.h"
#include "ui/WidgetFactory.h"

#include <QPalette>
#include <QPushButton>

namespace {
constexpr int kLeft = 848;
} // namespace

ScriptButton::ScriptButton(QWidget* panel) : QObject(panel) {
    ScriptBt = placeText<QPushButton>(panel, "ScriptBt", "Script...", QRect(kLeft, 258, 82, 28),
                                      "Run a script on the port");
    connect(ScriptBt, &QPushButton::clicked, this,
            [this] { m_running ? emit stopRequested() : emit openRequested(); });
    showRunning(QString());
}

void ScriptButton::followWidth(int dw) {
    // The x is always kLeft plus dw, so repeated calls do not add up.
    ScriptBt->move(kLeft + dw, ScriptBt->y());
}

void ScriptButton::showRunning(const QString& name) {
    m_running = !name.isEmpty();
    ScriptBt->setText(m_running ? QStringLiteral("Stop") : QStringLiteral("Script..."));
    const QString what = m_running
                             ? QStringLiteral("The script %1 runs: click to stop it").arg(name)
                             : QStringLiteral("Run a script on the port");
    ScriptBt->setToolTip(what);
    ScriptBt->setAccessibleName(m_running ? QStringLiteral("Stop the script")
                                          : QStringLiteral("Script"));
    ScriptBt->setAccessibleDescription(what);
    // Lit while a script runs, so it is seen from across the window.
    QPalette palette = ScriptBt->parentWidget()->palette();
    if (m_running)
        palette.setColor(QPalette::Button, Colours::kGreen);
    ScriptBt->setPalette(palette);
}
