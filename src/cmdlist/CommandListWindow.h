#pragma once

#include "cmdlist/CmdListControls.h"
#include "core/CmdListInput.h"
#include "core/CmdListStore.h"

#include <QWidget>

#include <memory>

class CmdListEngine;
class CmdListNavigator;
class CmdListRowEditor;
class CmdListSender;
class CmdListView;
class ICmdListHost;
class QTimer;
class CommandEditWindow;

// The command list window: 100 lists of 32 commands sent row by row or automatically. It
// owns its store and the sending engine; it is hidden, not destroyed, when closed.
class CommandListWindow : public QWidget {
    Q_OBJECT
public:
    // Loads the store at once (the window is created during start-up); storePath is the
    // file "AddCmd". The host must outlive the window.
    // holdWrites: not empty when this run writes no stored file; it says why.
    CommandListWindow(QWidget* parent, ICmdListHost& host, const QString& storePath,
                      const QString& holdWrites = {});
    ~CommandListWindow() override;

    // The command edit window, built right after this one as a window of the same parent.
    CommandEditWindow& editWindow() { return *m_editWindow; }
    // Shows the window beside the main window (not modal).
    void showWindow();

    void FormActivate();
    // Closing: the run stops, the main window learns it, the store is saved.
    void FormClose();
    // Stops a run and writes the file when its content would change.
    void SaveCfg();
    // The same at shutdown, where the main window tells the user about every store at once.
    StoreSave SaveCfgAtClose();
    // The port was closed: a running automatic send stops.
    void portClosed();

    CmdListStore& store() { return m_store; }
    const CmdListEngine& engine() const { return *m_engine; }
    QTimer& TimerSend();
    QTimer& TimerCnt();

    CmdListControls ui;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowLines;
    void load();

    ICmdListHost& m_host;
    QString m_storePath;
    CmdListStore m_store;
    std::unique_ptr<CommandEditWindow> m_editWindow;
    std::unique_ptr<RowLines> m_lines;
    std::unique_ptr<CmdListEngine> m_engine;
    std::unique_ptr<CmdListView> m_view;
    std::unique_ptr<CmdListSender> m_sender;
    std::unique_ptr<CmdListRowEditor> m_rows;
    std::unique_ptr<CmdListNavigator> m_navigator;
    bool m_placed = false;
};
