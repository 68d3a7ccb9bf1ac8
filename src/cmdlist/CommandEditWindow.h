#pragma once

#include "core/CmdListInput.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QLineEdit;
class QPushButton;

// Edits one command of the command list window and its help line; run modally.
class CommandEditWindow : public QDialog {
    Q_OBJECT
public:
    explicit CommandEditWindow(QWidget* parent = nullptr);

    // The command and help a run starts with; texts() gives them back after the run,
    // changed where OK took a line that fits.
    void setTexts(const QString& command, const QString& help);
    const CmdEditBuffers& texts() const { return m_texts; }

    void FormActivate();
    // Takes over each line that is short enough, then closes.
    void btn1Click();

    QLabel* Command = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Cmd = nullptr;
    QLineEdit* Help = nullptr;
    QPushButton* btn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void markLength(QLineEdit* line);

    CmdEditBuffers m_texts;
    QSize m_createdSize;
    int m_createdLineWidth = 0;
    QSize m_createdButtonSize;
};
