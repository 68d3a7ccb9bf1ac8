#pragma once

#include "core/Charset.h"

#include <QDialog>

class ExtraSettings;
class IModalHost;
class MainSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The three working directories: log files, command files, data files. They live in
// the main settings record; this window edits them and refuses paths the record
// cannot hold. Below them, the code page of the traffic and whether the device's ANSI
// colours are drawn, kept in the extra settings.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    SettingsWindow(QWidget* parent, MainSettings& settings, ExtraSettings& extra,
                   IModalHost& modal);

    // "Sett": shows the window modally.
    void openSettings();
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
    QLabel* LblCodePage;
    QComboBox* CBCodePage;
    QCheckBox* DeviceColours;

    // A stored path holds at most 249 characters.
    static constexpr int kLongPath = 250;

signals:
    // "Save and Exit" kept this code page for the traffic.
    void trafficCharsetChosen(Charset charset);
    // "Save and Exit" kept the device's ANSI colours on or off.
    void deviceColoursChosen(bool on);
    // The window was opened or closed (its button on the port bar shows it).
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseInto(QLineEdit* edit, const QString& prompt);
    bool storeIfShort(QLineEdit* edit, void (MainSettings::*store)(const QString&));

    void storeCodePage();

    MainSettings& m_settings;
    ExtraSettings& m_extra;
    IModalHost& m_modal;
};
