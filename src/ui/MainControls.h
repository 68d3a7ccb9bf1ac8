/*
 * Holds every main window control as a plain non-owning pointer, grouped by the panel it sits in
 * and null until buildMainControls fills it in. Forward declarations are enough because the struct
 * stores only pointers. The arrays hold the numbered macro buttons, their edit lines and the help
 * labels in index order, so index k is the control numbered k+1.
 */
#pragma once

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class LogView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class UpDownArrows;

// Every control of the main window under its own name; built by buildMainControls.
struct MainControls {
    // Port bar
    QFrame* Panel1 = nullptr;
    QComboBox* ComPort = nullptr;
    QComboBox* BaudRate = nullptr;
    QComboBox* ComBits = nullptr;
    QComboBox* ComStopBits = nullptr;
    QPushButton* BTConnect = nullptr;
    QPushButton* BTRescan = nullptr;
    QCheckBox* AutoConnect = nullptr;
    // Small arrow control beside the TimeRX label.
    UpDownArrows* TimeOutRx = nullptr;
    QLabel* TimeOutAns = nullptr;
    QLineEdit* FiltrLog = nullptr;
    QRadioButton* RBCapt = nullptr;
    QRadioButton* RBOut = nullptr;
    QPushButton* BTLog = nullptr;
    QPushButton* SettBt = nullptr;
    QPushButton* CSLbt = nullptr;
    QPushButton* BtListCmd = nullptr;
    QPushButton* BTFont = nullptr;
    QPushButton* BTPalitra = nullptr;
    QPushButton* StartLog = nullptr;
    QPushButton* AddWindow = nullptr;
    QPushButton* MonDialog = nullptr;
    QPushButton* StartStop = nullptr;
    QPushButton* BtInfo = nullptr;

    // Log area
    LogView* MainWindow = nullptr;
    // All four log views share one rectangle, and only MainWindow starts visible.
    LogView* MainWindowAdd = nullptr;
    LogView* SecondWindow = nullptr;
    LogView* SecondWindowAdd = nullptr;

    // Mode bar
    QFrame* LogPanel = nullptr;
    QFrame* OutMode = nullptr;
    QRadioButton* RBASCII = nullptr;
    QRadioButton* RBHEX = nullptr;
    QCheckBox* VisTime = nullptr;
    QCheckBox* CntBytesBox = nullptr;
    QLabel* TextTime = nullptr;
    QFrame* InputMode = nullptr;
    QLabel* LSendMode = nullptr; // "Send:"
    QRadioButton* RBManual = nullptr;
    QRadioButton* RBWC = nullptr;
    QRadioButton* RBAA = nullptr;
    QRadioButton* RBPeriod = nullptr;
    QLineEdit* PeriodTX = nullptr;
    QLabel* LMs = nullptr; // "ms"
    QCheckBox* CiklSend = nullptr;
    QCheckBox* SendAsReconn = nullptr;
    QPushButton* HSBt = nullptr;

    // Bottom panel
    QFrame* MainPanel = nullptr;
    QLineEdit* MainStrCmd = nullptr;
    QLabel* LPlus = nullptr;
    QLineEdit* AddStrCmd = nullptr;
    QPushButton* ButtonSend = nullptr;
    QLabel* Str2 = nullptr;
    // LBTail covers the whole help column and starts hidden.
    QListWidget* LBTail = nullptr;
    // FastOldCmd and OldCmdList lie over the macro grid and start hidden.
    QListWidget* FastOldCmd = nullptr;
    QListWidget* OldCmdList = nullptr;
    // CBLists, STListName and ListNameEDT share one rectangle; only CBLists starts visible.
    QComboBox* CBLists = nullptr;
    QLabel* STListName = nullptr;
    QLineEdit* ListNameEDT = nullptr;
    // ListDec starts disabled.
    QPushButton* ListDec = nullptr;
    QPushButton* ListInc = nullptr;
    QRadioButton* RBName = nullptr;
    QRadioButton* RbData = nullptr;
    QPushButton* EditAllCmd = nullptr;
    QPushButton* DelList = nullptr;
    // SaveF lies on ListDec and DelList on ButtonReadFile; both start hidden.
    QPushButton* SaveF = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* ButtonReadFile = nullptr;
    QPushButton* SendStart = nullptr;
    QLabel* STLog = nullptr;
    QPushButton* OpenLogBT = nullptr;
    // Its first caption comes from FileSender.
    QPushButton* Button49 = nullptr;
    QLabel* StaticText3 = nullptr;
    QPushButton* BTResetCnt = nullptr;
    std::array<QPushButton*, 48> CmdButtons{}; // Button1 … Button48
    std::array<QLineEdit*, 48> CmdEdits{};     // Edit1 … Edit48
    std::array<QLabel*, 12> HelpLabels{};      // STH1 … STH12

    // Statistics panel, over the help labels
    QFrame* PStats = nullptr;
    QLabel* LSend = nullptr;
    QLabel* LRead = nullptr;
    QLabel* MinTimeWait = nullptr;
    QLabel* MaxTimeWait = nullptr;
    QPushButton* BTClrStat = nullptr;
    QLabel* SendFileLavel = nullptr;
    QPlainTextEdit* FileNameMemo = nullptr;
    // The modem input lines of the open port: LampCTS, LampDSR, LampDCD, LampRI.
    std::array<QLabel*, 4> ModemLamps{};
};

// Builds the controls at their design places inside the main window.
void buildMainControls(QWidget* window, MainControls& ui);
