/*
 * Holds the user's choice between statistics and help. HSBt toggles the choice, and its caption
 * names the other option. uncover reapplies the choice after something hid the panel.
 */
#include "ui/StatsPanel.h"

#include "ui/MainControls.h"

#include <QFrame>
#include <QPushButton>

StatsPanel::StatsPanel(MainControls& controls, QObject* parent) : QObject(parent), ui(controls) {
    connect(ui.HSBt, &QPushButton::clicked, this, &StatsPanel::HSBtClick);
}

void StatsPanel::HSBtClick() {
    setChosen(!m_chosen);
}

void StatsPanel::setChosen(bool shown) {
    m_chosen = shown;
    ui.HSBt->setText(shown ? QStringLiteral("Show help") : QStringLiteral("Show stat"));
    ui.PStats->setVisible(shown);
}

void StatsPanel::uncover() {
    ui.PStats->setVisible(m_chosen);
}
