#pragma once

#include <QObject>
#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The console row: the command line, "+", the tail line with its ↓ for the checksum
// templates, Send Cmd, the byte counters with their R; and the two lists that open under
// the lines, the history and the templates.
class ConsolePanel : public QObject {
    Q_OBJECT
public:
    ConsolePanel(QWidget* panel, int left);

    QString command() const;
    QString tail() const;
    // Puts a command into the line, as the settings or a start keep it.
    void setCommand(const QString& text);
    // Puts a chosen command into the line and the cursor into it, ready to send.
    void showCommand(const QString& text);
    void focusCommand();
    void setTail(const QString& text);
    // After a send without the line (a macro in the when-choosing mode) Enter sends again.
    void focusSend();

    void setStartBackground(const QColor& colour);
    void setSchemeBackground(const QColor& colour);
    void setSchemeText(const QColor& colour);
    // The command line widens and everything right of it keeps its distance from the right
    // edge; the history list is as wide as the line, the counters and templates stand
    // under the tail.
    void followWidth(int dw);

signals:
    void commandChanged(const QString& text);
    void tailChanged(const QString& text);

private:
    friend class ByteCounters;
    friend class ConsoleLine;
    friend class HistoryPopup;
    friend class TailLine;

    QLineEdit* MainStrCmd = nullptr;
    QLabel* LPlus = nullptr;
    QLineEdit* AddStrCmd = nullptr;
    QPushButton* ButtonSend = nullptr;
    QLabel* Str2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QPushButton* BTResetCnt = nullptr;
    QListWidget* FastOldCmd = nullptr;
    QListWidget* LBTail = nullptr;
    int m_left;
};
