#pragma once

#include <QObject>

class CmdListEngine;
class CmdListSender;
class CmdListStore;
class CmdListView;
class ICmdListHost;
class QKeyEvent;
class QLineEdit;
struct CmdListControls;

// Choosing and naming lists: the list number, "<<<" and ">>>", the name line with the group
// list, the data mode of the list, Cyclic, All Lists and the range of lists.
class CmdListNavigator : public QObject {
    Q_OBJECT
public:
    CmdListNavigator(CmdListControls& ui, CmdListView& view, CmdListStore& store,
                     CmdListEngine& engine, CmdListSender& sender, ICmdListHost& host,
                     QObject* parent = nullptr);

    void ListPrevClick();
    void ListNextClick();
    void NumListEditEnter();
    void NameListStore();
    void NameListKeyUp(QKeyEvent* event);
    void btn1Click();
    void ListGroupChoose();
    void ListGroupEscape();
    void RBASCIIClick();
    void RBHEXClick();
    void isRoundClick();
    void isAllListClick();
    void LStartEnter();
    void LEndEnter();
    void LStartExit();
    void LEndExit();

    // LStart and LEnd as All Lists allows, with the range in them.
    void showRange();

private:
    void attachLines();
    void showGroup(bool focus);
    void setDataMode(int mode);
    // Enter in a range line: returns the value the line holds, or none after reporting it.
    std::optional<int> rangeValue(QLineEdit* line, int current);

    CmdListControls& ui;
    CmdListView& m_view;
    CmdListStore& m_store;
    CmdListEngine& m_engine;
    CmdListSender& m_sender;
    ICmdListHost& m_host;
};
