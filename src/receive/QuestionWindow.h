#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;

// The common look of the two small log-file question windows: a fixed border
// without title-bar buttons, a question in a large font, plain buttons.
namespace QuestionWindow {

void fixBorder(QDialog* dialog, const QSize& size);
QLabel* largeLabel(QDialog* dialog, const QString& text, const QRect& rect);
QPushButton* button(QDialog* dialog, const char* name, const QString& caption, const QRect& rect);

} // namespace QuestionWindow
