#pragma once

#include <QDialog>

class QPushButton;

// Asks whether the log file just finished is to be opened; accepted means Yes.
class OpenLogFileWindow : public QDialog {
    Q_OBJECT
public:
    explicit OpenLogFileWindow(QWidget* parent = nullptr);

    void FormActivate();
    void Button1Click();    // Yes
    void sendAnsBT1Click(); // No

    QPushButton* Button1 = nullptr;
    QPushButton* sendAnsBT1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
