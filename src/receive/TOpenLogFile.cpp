/*
 * A yes-or-no dialog: "Yes" accepts it and "No" rejects it, so the caller reads the answer from
 * the dialog's result. Each time the dialog is shown, "No" becomes the default and focused button
 * again.
 */
#include "receive/TOpenLogFile.h"

#include "receive/QuestionWindow.h"

#include <QPushButton>

TOpenLogFile::TOpenLogFile(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOpenLogFile"));
    setWindowTitle(QStringLiteral("OpenLogFile"));
    QuestionWindow::fixBorder(this, QSize(260, 110));

    QuestionWindow::largeLabel(this, QStringLiteral("Open LOG file?"), QRect(10, 12, 240, 34));
    Button1 = QuestionWindow::button(this, "Button1", QStringLiteral("Yes"), QRect(34, 64, 86, 28));
    sendAnsBT1 =
        QuestionWindow::button(this, "sendAnsBT1", QStringLiteral("No"), QRect(140, 64, 86, 28));

    connect(Button1, &QPushButton::clicked, this, &TOpenLogFile::Button1Click);
    connect(sendAnsBT1, &QPushButton::clicked, this, &TOpenLogFile::sendAnsBT1Click);
}

// The base class shows the dialog first, then FormActivate runs. This happens on every showing,
// not only the first, so a dialog opened again still starts on "No".
void TOpenLogFile::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

// A hasty Enter must not start an editor: "No" holds the focus and the default.
void TOpenLogFile::FormActivate() {
    sendAnsBT1->setDefault(true);
    sendAnsBT1->setFocus();
}

void TOpenLogFile::Button1Click() {
    accept();
}

void TOpenLogFile::sendAnsBT1Click() {
    reject();
}
