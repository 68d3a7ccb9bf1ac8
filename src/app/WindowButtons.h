#pragma once

#include <QObject>

class QPushButton;
class QWidget;

// The port bar's buttons that open the program's other windows and dialogs: Sett, LSC, L,
// Font, the colour scheme's C, and I. A button shows its window open in bold and underlined.
class WindowButtons : public QObject {
    Q_OBJECT
public:
    enum class Window { Settings, SentLog, CommandList, Font, Info };

    explicit WindowButtons(QWidget* bar);

    void setOpen(Window window, bool open);
    // The buttons keep their distance from the window's right edge.
    void followWidth(int dw);

signals:
    void settingsClicked();
    void sentLogClicked();
    void commandListClicked();
    void fontClicked();
    void coloursClicked();
    void infoClicked();

private:
    QPushButton* button(Window window) const;

    QPushButton* m_settings = nullptr;    // SettBt
    QPushButton* m_sentLog = nullptr;     // CSLbt
    QPushButton* m_commandList = nullptr; // BtListCmd
    QPushButton* m_font = nullptr;        // BTFont
    QPushButton* m_colours = nullptr;     // BTPalitra
    QPushButton* m_info = nullptr;        // BtInfo
};
