#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

// Asks for the prefix of a new log file's name. The typed prefix stays in the
// edit line from one use to the next during a run.
class LogNameWindow : public QDialog {
    Q_OBJECT
public:
    explicit LogNameWindow(QWidget* parent = nullptr);

    void FormActivate();
    void sendAnsBT1Click(); // OK
    void Button1Click();    // Cancel

    // The edit line's text at OK in the last run; none after Cancel or a close.
    std::optional<QString> chosenPrefix() const { return m_chosen; }

    QLineEdit* LogFileName = nullptr;
    QPushButton* sendAnsBT1 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<QString> m_chosen;
};
