/*
 * Builds the statistics toggle and its panel and keeps the chosen flag, the button caption and the
 * panel's visibility in step.
 */
#include "app/StatsPanel.h"

#include "ui/CaptionFit.h"
#include "ui/WidgetFactory.h"

#include <QFrame>
#include <QPushButton>

namespace {
// Left edges at the design width. followWidth adds the width change to these constants, not to the
// current position, so repeated calls do not add up.
constexpr int kToggleLeft = 878;
constexpr int kPanelLeft = 668;
} // namespace

StatsPanel::StatsPanel(QWidget* modeBar, QWidget* bottomPanel) : QObject(modeBar) {
    m_toggle = placeText<QPushButton>(modeBar, "HSBt", "Show stat", QRect(kToggleLeft, 1, 58, 25),
                                      "Show statistic or help ");
    CaptionFit::fit(m_toggle, {QStringLiteral("Show stat"), QStringLiteral("Show help")});
    m_panel = place<QFrame>(bottomPanel, "PStats", QRect(kPanelLeft, 56, 261, 193));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    m_panel->setVisible(false);
    connect(m_toggle, &QPushButton::clicked, this, &StatsPanel::HSBtClick);
}

QWidget* StatsPanel::area() const {
    return m_panel;
}

void StatsPanel::HSBtClick() {
    setChosen(!m_chosen);
}

void StatsPanel::setChosen(bool shown) {
    m_chosen = shown;
    // The caption names what a click shows next: with the panel chosen it reads "Show help".
    m_toggle->setText(shown ? QStringLiteral("Show help") : QStringLiteral("Show stat"));
    m_panel->setVisible(shown);
    emit chosenChanged(shown);
}

void StatsPanel::setCovered(bool covered) {
    // Leaves m_chosen alone and emits nothing: uncovering a panel the user did not choose keeps it
    // hidden.
    m_panel->setVisible(!covered && m_chosen);
}

void StatsPanel::followWidth(int dw) {
    m_toggle->move(kToggleLeft + dw, m_toggle->y());
    m_panel->move(kPanelLeft + dw, m_panel->y());
}
