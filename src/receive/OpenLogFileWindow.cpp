/*
 * Small modal question whether to open the log file that has just been finished. Yes accepts and
 * No rejects. Each show gives No the focus and makes it the default button.
 */
#include "receive/OpenLogFileWindow.h"

#include "receive/QuestionWindow.h"

#include <QPushButton>

OpenLogFileWindow::OpenLogFileWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOpenLogFile"));
    setWindowTitle(QStringLiteral("OpenLogFile"));
    QuestionWindow::fixBorder(this, QSize(260, 110));

    QuestionWindow::largeLabel(this, QStringLiteral("Open LOG file?"), QRect(10, 12, 240, 34));
    // Button1 is Yes and sendAnsBT1 is No, the reverse of the pairing in the prefix window.
    Button1 = QuestionWindow::button(this, "Button1", QStringLiteral("Yes"), QRect(34, 64, 86, 28));
    sendAnsBT1 =
        QuestionWindow::button(this, "sendAnsBT1", QStringLiteral("No"), QRect(140, 64, 86, 28));

    // The clicks go straight to accept and reject; the caller reads only the dialog's result.
    connect(Button1, &QPushButton::clicked, this, &OpenLogFileWindow::Button1Click);
    connect(sendAnsBT1, &QPushButton::clicked, this, &OpenLogFileWindow::sendAnsBT1Click);
}

void OpenLogFileWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

// A hasty Enter must not start an editor: "No" holds the focus and the default.
void OpenLogFileWindow::FormActivate() {
    sendAnsBT1->setDefault(true);
    sendAnsBT1->setFocus();
}

void OpenLogFileWindow::Button1Click() {
    accept();
}

void OpenLogFileWindow::sendAnsBT1Click() {
    // Esc also ends the dialog through reject, so it counts as No.
    reject();
}
