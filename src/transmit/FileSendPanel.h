#pragma once

#include <QObject>

class QAction;
class QColor;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Sending a whole file: its button under the help column, and its progress and name in
// the statistics panel.
class FileSendPanel : public QObject {
    Q_OBJECT
public:
    FileSendPanel(QWidget* panel, QWidget* statistics);

    // The template list takes the button's place while it is open.
    void setButtonShown(bool shown);
    void setStartBackground(const QColor& colour);
    void followWidth(int dw);

private:
    friend class FileSendControl;

    QLabel* SendFileLavel = nullptr;
    QPlainTextEdit* FileNameMemo = nullptr;
    QPushButton* Button49 = nullptr;
    // The context menu of Button49: the file transfers, in this order.
    QAction* SendXmodem = nullptr;
    QAction* SendXmodem1K = nullptr;
    QAction* SendYmodem = nullptr;
    QAction* SendZmodem = nullptr;
    QAction* ReceiveXmodem = nullptr;
    QAction* ReceiveYmodem = nullptr;
    QAction* ReceiveZmodem = nullptr;
};
