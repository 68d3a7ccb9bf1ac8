#pragma once

#include <QObject>

class QColor;
class QListWidget;
class QPushButton;
class QWidget;

// A command file's controls: "Command file"/"Macros", the list of its lines over the
// macro grid, and "Cmd from file" that starts sending them.
class CommandFilePanel : public QObject {
    Q_OBJECT
public:
    CommandFilePanel(QWidget* panel, int left);

    // The macro editor takes the button's place while it is open.
    void setFileButtonShown(bool shown);
    void setSchemeBackground(const QColor& colour);
    void setSchemeText(const QColor& colour);
    // The buttons keep their distance from the right edge; the list is as wide as the
    // command line.
    void followWidth(int dw);

private:
    friend class CommandFileList;
    friend class SendModes;

    QPushButton* ButtonReadFile = nullptr;
    QListWidget* OldCmdList = nullptr;
    QPushButton* SendStart = nullptr;
    int m_left;
};
