/*
 * Looks up the main window's named controls once, when the struct is built, and keeps typed
 * pointers to them so that tests can drive and inspect the window without searching again. The
 * constructor resolves each member by object name through findChild, using the member's own
 * pointer type. A control that exists under the right name but has a different class therefore
 * counts as missing. Any missing control is reported through qFatal, which by default ends the
 * whole test process. The struct does not own the pointers, so they stay valid only while the
 * window's child widgets exist.
 */
#pragma once

#include "ui/LogView.h"
#include "ui/PortBox.h"
#include "ui/UpDownArrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>

// The main window's controls as a user and a screen reader find them: by their names.
// Found anew for each window; a name that is missing fails the test that asks for it.
struct WindowControls {
    QFrame* Panel1 = nullptr;
    QComboBox* ComPort = nullptr;
    QComboBox* BaudRate = nullptr;
    QComboBox* ComBits = nullptr;
    QComboBox* ComStopBits = nullptr;
    QPushButton* BTConnect = nullptr;
    QPushButton* BTRescan = nullptr;
    QCheckBox* AutoConnect = nullptr;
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
    LogView* liveLog = nullptr;
    LogView* liveCompanion = nullptr;
    LogView* pausedLog = nullptr;
    LogView* pausedCompanion = nullptr;
    QFrame* LogPanel = nullptr;
    QFrame* OutMode = nullptr;
    QRadioButton* RBASCII = nullptr;
    QRadioButton* RBHEX = nullptr;
    QCheckBox* VisTime = nullptr;
    QCheckBox* CntBytesBox = nullptr;
    QLabel* TextTime = nullptr;
    QFrame* InputMode = nullptr;
    QLabel* LSendMode = nullptr;
    QRadioButton* RBManual = nullptr;
    QRadioButton* RBWC = nullptr;
    QRadioButton* RBAA = nullptr;
    QRadioButton* RBPeriod = nullptr;
    QLineEdit* PeriodTX = nullptr;
    QLabel* LMs = nullptr;
    QCheckBox* CiklSend = nullptr;
    QCheckBox* SendAsReconn = nullptr;
    QPushButton* HSBt = nullptr;
    QFrame* MainPanel = nullptr;
    QLineEdit* MainStrCmd = nullptr;
    QLabel* LPlus = nullptr;
    QLineEdit* AddStrCmd = nullptr;
    QPushButton* ButtonSend = nullptr;
    QLabel* Str2 = nullptr;
    QListWidget* LBTail = nullptr;
    QListWidget* FastOldCmd = nullptr;
    QListWidget* OldCmdList = nullptr;
    QComboBox* CBLists = nullptr;
    QLabel* STListName = nullptr;
    QLineEdit* ListNameEDT = nullptr;
    QPushButton* ListDec = nullptr;
    QPushButton* ListInc = nullptr;
    QRadioButton* RBName = nullptr;
    QRadioButton* RbData = nullptr;
    QPushButton* EditAllCmd = nullptr;
    QPushButton* DelList = nullptr;
    QPushButton* SaveF = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* ButtonReadFile = nullptr;
    QPushButton* SendStart = nullptr;
    QLabel* STLog = nullptr;
    QPushButton* OpenLogBT = nullptr;
    QPushButton* Button49 = nullptr;
    QLabel* StaticText3 = nullptr;
    QPushButton* BTResetCnt = nullptr;
    QFrame* PStats = nullptr;
    QLabel* LSend = nullptr;
    QLabel* LRead = nullptr;
    QLabel* MinTimeWait = nullptr;
    QLabel* MaxTimeWait = nullptr;
    QPushButton* BTClrStat = nullptr;
    QLabel* SendFileLavel = nullptr;
    QPlainTextEdit* FileNameMemo = nullptr;
    // Index k holds the control numbered k + 1, so CmdButtons[0] is Button1 and CmdButtons[47] is
    // Button48. The brace initialisers leave every slot null until the constructor fills it.
    std::array<QPushButton*, 48> CmdButtons{}; // Button1 … Button48
    std::array<QLineEdit*, 48> CmdEdits{};     // Edit1 … Edit48
    std::array<QLabel*, 12> HelpLabels{};      // STH1 … STH12
    // LampCTS, LampDSR, LampDCD, LampRI
    std::array<QLabel*, 4> ModemLamps{};

    // Give this the main window after its child widgets exist. findChild searches the whole
    // subtree by default, so if two descendants share a name, only one of them is taken.
    explicit WindowControls(QWidget* window) {
        // The helper is generic, so one lambda serves every field type. The deduced member type
        // chooses the class to search for; for example, QComboBox*& reduces to W = QComboBox.
        const auto find = [window](auto*& member, const char* name) {
            using W = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
            // findChild returns null both when the name is absent and when the object with that
            // name is not a W. Either case reaches the fatal report below.
            member = window->findChild<W*>(QString::fromLatin1(name));
            if (!member)
                qFatal("the main window has no control %s", name);
        };
        find(Panel1, "Panel1");
        find(ComPort, "ComPort");
        find(BaudRate, "BaudRate");
        find(ComBits, "ComBits");
        find(ComStopBits, "ComStopBits");
        find(BTConnect, "BTConnect");
        find(BTRescan, "BTRescan");
        find(AutoConnect, "AutoConnect");
        find(TimeOutRx, "TimeOutRx");
        find(TimeOutAns, "TimeOutAns");
        find(FiltrLog, "FiltrLog");
        find(RBCapt, "RBCapt");
        find(RBOut, "RBOut");
        find(BTLog, "BTLog");
        find(SettBt, "SettBt");
        find(CSLbt, "CSLbt");
        find(BtListCmd, "BtListCmd");
        find(BTFont, "BTFont");
        find(BTPalitra, "BTPalitra");
        find(StartLog, "StartLog");
        find(AddWindow, "AddWindow");
        find(MonDialog, "MonDialog");
        find(StartStop, "StartStop");
        find(BtInfo, "BtInfo");
        // The four log views are found under names that differ from their members: liveLog is
        // "MainWindow", liveCompanion is "MainWindowAdd", pausedLog is "SecondWindow" and
        // pausedCompanion is "SecondWindowAdd".
        find(liveLog, "MainWindow");
        find(liveCompanion, "MainWindowAdd");
        find(pausedLog, "SecondWindow");
        find(pausedCompanion, "SecondWindowAdd");
        find(LogPanel, "LogPanel");
        find(OutMode, "OutMode");
        find(RBASCII, "RBASCII");
        find(RBHEX, "RBHEX");
        find(VisTime, "VisTime");
        find(CntBytesBox, "CntBytesBox");
        find(TextTime, "TextTime");
        find(InputMode, "InputMode");
        find(LSendMode, "LSendMode");
        find(RBManual, "RBManual");
        find(RBWC, "RBWC");
        find(RBAA, "RBAA");
        find(RBPeriod, "RBPeriod");
        find(PeriodTX, "PeriodTX");
        find(LMs, "LMs");
        find(CiklSend, "CiklSend");
        find(SendAsReconn, "SendAsReconn");
        find(HSBt, "HSBt");
        find(MainPanel, "MainPanel");
        find(MainStrCmd, "MainStrCmd");
        find(LPlus, "LPlus");
        find(AddStrCmd, "AddStrCmd");
        find(ButtonSend, "ButtonSend");
        find(Str2, "Str2");
        find(LBTail, "LBTail");
        find(FastOldCmd, "FastOldCmd");
        find(OldCmdList, "OldCmdList");
        find(CBLists, "CBLists");
        find(STListName, "STListName");
        find(ListNameEDT, "ListNameEDT");
        find(ListDec, "ListDec");
        find(ListInc, "ListInc");
        find(RBName, "RBName");
        find(RbData, "RbData");
        find(EditAllCmd, "EditAllCmd");
        find(DelList, "DelList");
        find(SaveF, "SaveF");
        find(StaticText1, "StaticText1");
        find(ButtonReadFile, "ButtonReadFile");
        find(SendStart, "SendStart");
        find(STLog, "STLog");
        find(OpenLogBT, "OpenLogBT");
        find(Button49, "Button49");
        find(StaticText3, "StaticText3");
        find(BTResetCnt, "BTResetCnt");
        find(PStats, "PStats");
        find(LSend, "LSend");
        find(LRead, "LRead");
        find(MinTimeWait, "MinTimeWait");
        find(MaxTimeWait, "MaxTimeWait");
        find(BTClrStat, "BTClrStat");
        find(SendFileLavel, "SendFileLavel");
        find(FileNameMemo, "FileNameMemo");
        // Both arrays are filled in one loop. For example, k = 0 looks up "Button1" and "Edit1",
        // and k = 47 looks up "Button48" and "Edit48".
        for (int k = 0; k < 48; ++k) {
            // The temporary QByteArray lives until the end of the full expression. So the pointer
            // from constData stays valid for the whole find call, including its use in the fatal
            // message.
            find(CmdButtons[size_t(k)],
                 QByteArray("Button" + QByteArray::number(k + 1)).constData());
            find(CmdEdits[size_t(k)], QByteArray("Edit" + QByteArray::number(k + 1)).constData());
        }
        for (int j = 0; j < 12; ++j)
            find(HelpLabels[size_t(j)], QByteArray("STH" + QByteArray::number(j + 1)).constData());
        // Index i of this table fills ModemLamps[i], so the order must match the field comment.
        // The loop bound comes from ModemLamps, so adding a lamp means growing both the array and
        // this table.
        const char* lamps[] = {"LampCTS", "LampDSR", "LampDCD", "LampRI"};
        for (size_t i = 0; i < ModemLamps.size(); ++i)
            find(ModemLamps[i], lamps[i]);
    }
};
