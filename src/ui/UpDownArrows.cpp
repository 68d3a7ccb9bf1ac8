/*
 * Builds two auto-repeating arrow buttons that never take focus. Each click becomes one clicked
 * signal carrying true for up and false for down. Resizes stack the buttons to fill the widget.
 */
#include "ui/UpDownArrows.h"

#include <QToolButton>

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // Holding an arrow keeps stepping, as such arrows do.
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { emit clicked(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit clicked(false); });
}

void UpDownArrows::resizeEvent(QResizeEvent*) {
    // An odd height gives the extra pixel to the lower button, so 21 splits into 10 and 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}
