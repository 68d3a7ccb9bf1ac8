#pragma once

#include "core/MacroStore.h"
#include "core/SendMode.h"
#include "macros/MacroEditorHost.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QString>

class HelpLines;
class MacroGrid;
class IModalHost;

// The macro panel in its normal mode: the 48 buttons showing the current list, the
// help lines they show, the list selector and list buttons, the names/commands view and
// the data mode that follows the list. It also carries the panel's side of the store
// (ReadListCmd, WriteListCmd, SaveCmdConfig) that the tail line and the editor mode use.
class MacroPanel : public QObject, public MacroEditorHost {
    Q_OBJECT
public:
    MacroPanel(MacroGrid& grid, HelpLines& help, MacroStore& store, IModalHost& modal,
               const QString& cmdConfigPath, QObject* parent = nullptr);

    // Start-up: shows list CurrentList, hands the buttons and edit lines their handlers
    // and enables the list buttons by the list number.
    void FormCreateShowList();

    void ReadListCmd(int n);
    void WriteListCmd(int n);
    // Stores the panel into the current list and rewrites the file; false after a
    // failed write (the message has been shown, the previous file is intact).
    bool SaveCmdConfig();
    // The same without a word, for the shutdown, which tells about every store at once.
    StoreSave saveStore();

    void ButtonCmdClick(int k);
    // ButtonCmdHelp, EditCmdHelp and ShowHelpAsFocus all show macro k's help lines.
    void ShowMacroHelp(int k);
    void SaveEditTextCmd(int k, const QString& text);

    void ListIncClick();
    void ListDecClick();
    void CBListsChange(int index);
    void CBListsDblClick();
    void STListNameDblClick();
    void RBNameClick();
    void RbDataClick();
    // The user chose the data mode: the current list keeps it.
    void chooseDataMode(bool hex);
    void HexSelect() { chooseDataMode(true); }
    // The tail line's text, which the list keeps as its tail.
    void followTail(const QString& tail) { m_tail = tail; }

    MacroView view() const;
    // The edit lines hold at most what the shown view may hold.
    void applyViewLimit();
    bool editorMode() const;
    void setEditCmdIndex(int k) { m_editCmdIndex = k; }
    MacroStore& store() { return m_store; }
    MacroList& currentList();
    IModalHost& modal() { return m_modal; }

    // MacroEditorHost
    int GetCurrentList() const override;
    // The list shown from the start (the stored one); a number out of range shows list 1.
    void setCurrentList(int list) { m_currentList = list; }
    // A macro button sends at once in the when-choosing mode, else fills the console line.
    void followSendMode(SendMode mode) { m_sendMode = mode; }
    // A command file shown over the panel: the list name does not open the list selector,
    // and when the file goes, the list's name comes back.
    void followCommandFile(bool shown);
    int EditCmdIndex() const override { return m_editCmdIndex; }
    QString GetCmdName(int list, int k) const override { return m_store.GetCmdName(list, k); }
    QString GetCmdData(int list, int k) const override { return m_store.GetCmdData(list, k); }
    void SetCmdName(int list, int k, const QString& text) override;
    void SetCmdData(int list, int k, const QString& text) override;
    QString helpLine(int i) const override;
    void setHelpLine(int i, const QString& text) override;

    // An edit line cannot hold as much as the store keeps; an untouched line must not
    // cut the stored text when it is written back.
    static QString keepUnlessEdited(const QString& lineText, const QString& stored, int maxLength);

signals:
    // A macro button in the when-choosing mode: its command goes out with the tail line.
    void sendRequested(const QString& command);
    // A macro button in the other modes: its command is put into the console line.
    void commandChosen(const QString& command);
    // The shown list's data mode (ASCII false, HEX true), and its tail.
    void dataModeChanged(bool hex);
    void tailShown(const QString& tail);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A press opens the selector's popup, so the second click of a double click lands
    // there; it is recognised by its time and place.
    bool isSecondClickOnSelector(QEvent* event) const;
    void setViewLimit(int maxLength);
    void enableListButtons();

    MacroGrid& ui;
    HelpLines& m_help;
    QString m_tail;
    int m_currentList = 1;
    SendMode m_sendMode = SendMode::Manual;
    bool m_commandFileShown = false;
    MacroStore& m_store;
    IModalHost& m_modal;
    QString m_cmdConfigPath;
    int m_editCmdIndex = 1;
    QElapsedTimer m_selectorPress;
    QPointF m_selectorPressAt;
};
