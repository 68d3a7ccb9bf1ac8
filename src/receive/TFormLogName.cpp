/*
 * Dialog that asks for a log file name's prefix, with the same layout and object name as
 * LogNameWindow. OK stores the edit line's text and accepts; Cancel clears the choice and rejects.
 * Each show clears the choice again, so a window closed without OK yields nothing.
 */
#include "receive/TFormLogName.h"

#include "receive/QuestionWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormLogName::TFormLogName(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormLogName"));
    setWindowTitle(QStringLiteral("LogName"));
    QuestionWindow::fixBorder(this, QSize(330, 132));

    QuestionWindow::largeLabel(this, QStringLiteral("The prefix of the LOG file name"),
                               QRect(12, 10, 306, 30));
    // Made once with the dialog and starting with "LOG", so the edit line keeps the last typed
    // prefix between shows.
    LogFileName = new QLineEdit(QStringLiteral("LOG"), this);
    LogFileName->setObjectName(QStringLiteral("LogFileName"));
    LogFileName->setGeometry(16, 48, 298, 24);
    sendAnsBT1 =
        QuestionWindow::button(this, "sendAnsBT1", QStringLiteral("OK"), QRect(64, 90, 90, 28));
    Button1 =
        QuestionWindow::button(this, "Button1", QStringLiteral("Cancel"), QRect(176, 90, 90, 28));

    connect(sendAnsBT1, &QPushButton::clicked, this, &TFormLogName::sendAnsBT1Click);
    connect(Button1, &QPushButton::clicked, this, &TFormLogName::Button1Click);
}

void TFormLogName::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TFormLogName::FormActivate() {
    // Cleared on every show, so an OK from an earlier run cannot pass for this one.
    m_chosen.reset();
    sendAnsBT1->setDefault(true);
    sendAnsBT1->setFocus();
}

void TFormLogName::sendAnsBT1Click() {
    // The text is taken as typed, including an empty line.
    m_chosen = LogFileName->text();
    accept();
}

void TFormLogName::Button1Click() {
    m_chosen.reset();
    reject();
}
