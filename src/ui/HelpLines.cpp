/*
 * Creates twelve cream labels, STH1 to STH12, at 16-pixel steps. Each is 17 high, so neighbouring
 * lines overlap by a pixel. The first line is bold and centred. Lines are numbered from 1 and map
 * to index i - 1 through at(), so a number outside 1 to 12 throws std::out_of_range.
 */
#include "ui/HelpLines.h"

#include "ui/WidgetFactory.h"

#include <QLabel>

HelpLines::HelpLines(QWidget* parent, int left, int top) : QObject(parent), m_left(left) {
    for (int j = 0; j < kLines; ++j) {
        const QByteArray name = "STH" + QByteArray::number(j + 1);
        QLabel* label = place<QLabel>(parent, name.constData(), QRect(left, top + 16 * j, 261, 17));
        label->setAutoFillBackground(true);
        QPalette cream = label->palette();
        cream.setColor(QPalette::Window, QColor(255, 251, 240));
        label->setPalette(cream);
        m_labels[size_t(j)] = label;
    }
    QFont bold = m_labels[0]->font();
    bold.setBold(true);
    m_labels[0]->setFont(bold);
    m_labels[0]->setAlignment(Qt::AlignCenter);
}

QString HelpLines::line(int i) const {
    return m_labels.at(size_t(i - 1))->text();
}

void HelpLines::setLine(int i, const QString& text) {
    m_labels.at(size_t(i - 1))->setText(text);
}

void HelpLines::clear() {
    for (QLabel* label : m_labels)
        label->clear();
}

int HelpLines::lineWidth() const {
    return m_labels[0]->width();
}

QFont HelpLines::lineFont() const {
    return m_labels[1]->font();
}

void HelpLines::setFonts(const QFont& title, const QFont& line) {
    m_labels[0]->setFont(title);
    for (int j = 1; j < kLines; ++j)
        m_labels[size_t(j)]->setFont(line);
}

// The position is m_left + dw each time, not cumulative, so repeated calls with the same dw leave
// the column in place.
void HelpLines::followWidth(int dw) {
    for (QLabel* label : m_labels)
        label->move(m_left + dw, label->y());
}
