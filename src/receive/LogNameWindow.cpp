/*
 * Modal dialog that asks for the prefix of a new log file's name. OK stores the edit line's text
 * and accepts; Cancel clears the choice and rejects. Every show clears the choice again, so a
 * window closed any other way leaves no prefix.
 */
#include "receive/LogNameWindow.h"

#include "receive/QuestionWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

LogNameWindow::LogNameWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormLogName"));
    setWindowTitle(QStringLiteral("LogName"));
    QuestionWindow::fixBorder(this, QSize(330, 132));

    QuestionWindow::largeLabel(this, QStringLiteral("The prefix of the LOG file name"),
                               QRect(12, 10, 306, 30));
    // The edit line is made once with the dialog and starts with "LOG", so a prefix typed earlier
    // is offered again on the next show.
    LogFileName = new QLineEdit(QStringLiteral("LOG"), this);
    LogFileName->setObjectName(QStringLiteral("LogFileName"));
    LogFileName->setGeometry(16, 48, 298, 24);
    sendAnsBT1 =
        QuestionWindow::button(this, "sendAnsBT1", QStringLiteral("OK"), QRect(64, 90, 90, 28));
    Button1 =
        QuestionWindow::button(this, "Button1", QStringLiteral("Cancel"), QRect(176, 90, 90, 28));

    connect(sendAnsBT1, &QPushButton::clicked, this, &LogNameWindow::sendAnsBT1Click);
    connect(Button1, &QPushButton::clicked, this, &LogNameWindow::Button1Click);
}

void LogNameWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void LogNameWindow::FormActivate() {
    // Cleared on each show, so an OK from an earlier run cannot survive a run that ends by closing
    // the window.
    m_chosen.reset();
    // OK is the default button, so Enter accepts the prefix as shown.
    sendAnsBT1->setDefault(true);
    sendAnsBT1->setFocus();
}

void LogNameWindow::sendAnsBT1Click() {
    m_chosen = LogFileName->text();
    accept();
}

void LogNameWindow::Button1Click() {
    m_chosen.reset();
    reject();
}
