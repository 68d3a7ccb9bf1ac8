/*
 * Helpers that give the log-file question windows their shared look. Each widget is created with
 * the dialog as its parent, so the dialog deletes it.
 */
#include "receive/QuestionWindow.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace QuestionWindow {

void fixBorder(QDialog* dialog, const QSize& size) {
    // Customizing the hints with only the title hint leaves a title bar without minimise, maximise
    // or close buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The size is fixed because every widget is placed at hand-set coordinates.
    dialog->setFixedSize(size);
}

QLabel* largeLabel(QDialog* dialog, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text, dialog);
    QFont large = label->font();
    large.setPointSize(12);
    label->setFont(large);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(rect);
    return label;
}

QPushButton* button(QDialog* dialog, const char* name, const QString& caption, const QRect& rect) {
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(rect);
    return b;
}

} // namespace QuestionWindow
