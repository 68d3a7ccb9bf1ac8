#pragma once

#include <QDialog>

class QPushButton;

// Asks the user to open the port when something is to be sent while it is closed.
class OpenPortWindow : public QDialog {
    Q_OBJECT
public:
    explicit OpenPortWindow(QWidget* parent = nullptr);

    QPushButton* Button1 = nullptr; // "OpenPort"

signals:
    // The main window connects this to a click of its connect button.
    void openPortRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
};
