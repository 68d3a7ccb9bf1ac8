#pragma once

#include <QDialog>
#include <QSize>

class CmdEditBuffers;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits one command of the command list window and its help line; run modally.
class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);

    // The texts it edits, kept by the command list window.
    void attachBuffers(CmdEditBuffers* buffers) { m_buffers = buffers; }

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

    CmdEditBuffers* m_buffers = nullptr;
    QSize m_createdSize;
    int m_createdLineWidth = 0;
    QSize m_createdButtonSize;
};
