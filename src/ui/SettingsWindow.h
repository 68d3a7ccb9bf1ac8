#pragma once

#include <QDialog>

class IModalHost;
class MainSettings;
class QLabel;
class QLineEdit;
class QPushButton;

// The three working directories: log files, command files, data files. They live in
// the main settings record; this window edits them and refuses paths the record
// cannot hold.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    // opener is the main window's "Sett" button, shown bold and underlined while open.
    SettingsWindow(QWidget* parent, MainSettings& settings, IModalHost& modal, QPushButton* opener);

    void SettBtClick();
    void FormActivate();
    void BTDirLogClick();
    void BTDirCmdClick();
    void BTDirSendFileClick();
    void sendAnsBT1Click();
    void FormClose();

    QLabel* lbl1;
    QLabel* lbl2;
    QLabel* lbl3;
    QLineEdit* EdtDirLog;
    QLineEdit* EditDirCmd;
    QLineEdit* EditDirSendFile;
    QPushButton* BTDirLog;
    QPushButton* BTDirCmd;
    QPushButton* BTDirSendFile;
    QPushButton* sendAnsBT1;

    // A stored path holds at most 249 characters.
    static constexpr int kLongPath = 250;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseInto(QLineEdit* edit, const QString& prompt);
    bool storeIfShort(QLineEdit* edit, void (MainSettings::*store)(const QString&));

    MainSettings& m_settings;
    IModalHost& m_modal;
    QPushButton* m_opener;
};
