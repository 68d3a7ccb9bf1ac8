/*
 * Tests CmdListEngine, which walks the enabled rows of the stored command lists and decides what
 * to send. In Manual mode it sends one row per press of ">". In Auto mode it sends on timer ticks
 * once each row's pause has run, optionally across a range of lists and cyclically. Each call
 * returns a CmdListStep carrying the row to send, a message or error, and what the window must
 * show. Row texts come through CmdRowLines, so the tests give the engine the stored list, or stale
 * lines, in place of a window.
 */
#include "core/CmdListEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The row lines of a window that shows the stored list, with pause lines that can be
// typed over.
class StoredLines : public CmdRowLines {
public:
    // Reads each row from the list the store shows. A pause typed for a row in pauses overrides
    // the stored one, and may not be a number.
    explicit StoredLines(const CmdListStore& store) : m_store(store) {}
    QString command(int row) const override { return m_store.shown().entry(row).CmdText(); }
    QString tail(int row) const override { return m_store.shown().entry(row).Tail(); }
    QString pauseText(int row) const override {
        auto typed = pauses.find(row);
        return typed != pauses.end() ? typed->second
                                     : QString::number(m_store.shown().entry(row).PauseMs());
    }
    std::map<int, QString> pauses;

private:
    const CmdListStore& m_store;
};

// One outcome of a tick: a sent row, or a message with row 0 and the list shown at that moment.
struct Event {
    qint64 time;
    int list;
    int row; // 0 for a message
    QString message;
};

class CmdListEngineTest : public ::testing::Test {
protected:
    // Loading from a path in an empty directory creates the default lists, so each test starts
    // from the same store.
    void SetUp() override { store.load(dir.filePath("AddCmd")); }

    void enable(int list, std::initializer_list<int> rows, int pause = 1000) {
        for (int row : rows) {
            store.list(list).entry(row).setEnabled(true);
            store.list(list).entry(row).setPauseMs(pause);
        }
    }
    void enableAll(int list) {
        for (int row = 1; row <= 32; ++row)
            store.list(list).entry(row).setEnabled(true);
    }
    // One press of ">" as (list, row) sent, row 0 for none.
    std::pair<int, int> press() {
        // The argument says the port is open; with false, nothing is sent.
        const CmdListStep step = engine.Button33Click(true);
        lastMessage = step.message;
        return step.send ? std::pair{step.send->list, step.send->row} : std::pair{0, 0};
    }
    // Ticks every 5 ms from `from` until the run stops or `until`; each transmission takes
    // `transmitMs`.
    std::vector<Event> run(qint64 from, qint64 until, qint64 transmitMs = 0) {
        std::vector<Event> events;
        // transmitted reports when the bytes left the port, which is where the next row's pause
        // starts.
        for (qint64 now = from; now <= until && engine.running(); now += 5) {
            const CmdListStep step = engine.TimerSendTimer(now);
            if (step.send) {
                events.push_back({now, step.send->list, step.send->row, {}});
                engine.transmitted(now + transmitMs);
            }
            if (!step.message.isEmpty())
                events.push_back({now, store.ShownList(), 0, step.message});
        }
        return events;
    }

    // Members are built in declaration order, and lines and engine hold references to store, so
    // store must stay declared before them.
    QTemporaryDir dir;
    CmdListStore store;
    StoredLines lines{store};
    CmdListEngine engine{store, lines};
    QString lastMessage;
};

} // namespace

TEST_F(CmdListEngineTest, ManualStepsThroughTheListThenStopsOnce) {
    enableAll(1);
    // Rows 1..32 go in order, the 33rd press sends nothing and reports the end, and the 34th
    // starts again at row 1: 33 packets in all.
    for (int row = 1; row <= 32; ++row)
        EXPECT_EQ(press(), std::pair(1, row));
    EXPECT_EQ(press(), std::pair(0, 0));
    EXPECT_EQ(lastMessage, "The entire list of teams has been sent!");
    EXPECT_EQ(press(), std::pair(1, 1));
    EXPECT_TRUE(lastMessage.isEmpty());
    EXPECT_EQ(engine.SentCount(), 33);
}

TEST_F(CmdListEngineTest, RowButtonMovesTheManualStep) {
    enableAll(1);
    store.list(1).entry(9).setEnabled(false);
    // A row button sends that row with its stored command and tail, and the manual step continues
    // after it.
    const CmdListStep sent = engine.ButtonCmdClick(7, true);
    ASSERT_TRUE(sent.send);
    EXPECT_EQ(sent.send->command, "Cmd_1_7");
    EXPECT_EQ(sent.send->tail, "$0D");
    EXPECT_FALSE(sent.send->hex);
    EXPECT_EQ(press(), std::pair(1, 8));
    // Row 9 is disabled, so the step skips from 8 to 10.
    EXPECT_EQ(press(), std::pair(1, 10));
    engine.ButtonCmdClick(32, true);
    EXPECT_EQ(engine.ManualPos(), 1);

    // With the port closed, the row button only sets portError.
    const CmdListStep closed = engine.ButtonCmdClick(3, false);
    EXPECT_TRUE(closed.portError);
    EXPECT_FALSE(closed.send);
    EXPECT_FALSE(engine.Button33Click(false).send);
    EXPECT_EQ(engine.LastSentRow(), 32);
}

TEST_F(CmdListEngineTest, AllListsWalksTheRangeWithAndWithoutCyclic) {
    for (bool cyclic : {false, true}) {
        SCOPED_TRACE(cyclic);
        CmdListStore fresh;
        fresh.load(dir.filePath(cyclic ? "c" : "n"));
        StoredLines freshLines(fresh);
        CmdListEngine e(fresh, freshLines);
        for (int list = 3; list <= 5; ++list)
            fresh.list(list).entry(1).setEnabled(true);
        fresh.setFirstList(3);
        fresh.setLastList(5);
        fresh.setShownList(9);
        e.isAllListClick(true);
        e.isRoundClick(cyclic);

        // Only row 1 of lists 3 to 5 is enabled, so each press moves to the next list. List 9 is
        // outside the range, so the first press shows list 3.
        auto step = e.Button33Click(true); // outside the range: list 3 first
        EXPECT_TRUE(step.showList);
        ASSERT_TRUE(step.send);
        EXPECT_EQ(step.send->list, 3);
        EXPECT_EQ(e.Button33Click(true).send->list, 4);
        EXPECT_EQ(e.Button33Click(true).send->list, 5);
        step = e.Button33Click(true);
        if (cyclic) {
            ASSERT_TRUE(step.send);
            EXPECT_EQ(step.send->list, 3);
            EXPECT_TRUE(step.message.isEmpty());
        } else {
            EXPECT_FALSE(step.send);
            EXPECT_EQ(step.message, "All team lists have been sent!");
            EXPECT_EQ(fresh.ShownList(), 5);
            // After the end message, the next press starts at row 1 of list 5, where the walk
            // stopped, not at list 3.
            step = e.Button33Click(true);
            ASSERT_TRUE(step.send);
            EXPECT_EQ(step.send->list, 5);
            EXPECT_EQ(step.send->row, 1);
        }
    }
}

TEST_F(CmdListEngineTest, AutoSendsEachRowAfterThePauseOfThePreviousOne) {
    enable(1, {2}, 100);
    enable(1, {5}, 300);
    engine.RBModeAutoClick();
    EXPECT_FALSE(engine.Button33Click(true).send); // starts the run; the ticks send
    EXPECT_EQ(engine.Button33Caption(), "||");
    EXPECT_FALSE(engine.listNavigationEnabled());

    const qint64 t0 = 1000;
    // Transmissions take 20 ms, and each pause runs from the end of one.
    const std::vector<Event> events = run(t0, t0 + 2000, 20);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].time, t0);
    EXPECT_EQ(events[0].row, 2);
    EXPECT_EQ(events[1].time, t0 + 125);
    EXPECT_EQ(events[1].row, 5);
    EXPECT_EQ(events[2].time, t0 + 125 + 325);
    EXPECT_EQ(events[2].message, "The whole list of the commands has been sent!");
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(engine.Button33Caption(), ">");
    EXPECT_FALSE(engine.timeoutVisible());
    EXPECT_FALSE(engine.listNavigationEnabled()); // until ">" twice or Manual
}

TEST_F(CmdListEngineTest, AutoWithoutEnabledRows) {
    engine.RBModeAutoClick();
    engine.Button33Click(true);
    // With no enabled row, the first tick ends the run. With Cyclic set, the run keeps going and
    // sends nothing until ">" stops it.
    std::vector<Event> events = run(1000, 1000);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].row, 0);
    EXPECT_EQ(events[0].message, "The whole list of the commands has been sent!");
    EXPECT_EQ(engine.Button33Caption(), ">");

    engine.isRoundClick(true);
    engine.Button33Click(true);
    EXPECT_TRUE(run(2000, 3000).empty());
    EXPECT_TRUE(engine.running());
    engine.Button33Click(true);
    EXPECT_FALSE(engine.running());
    EXPECT_TRUE(engine.listNavigationEnabled());
}

TEST_F(CmdListEngineTest, PausedRunResumesAfterTheCountdownTyped) {
    enable(1, {1, 2}, 100);
    engine.RBModeAutoClick();
    engine.Button33Click(true);
    ASSERT_EQ(run(1000, 1000).size(), 1u);
    EXPECT_EQ(engine.timeoutRow(), 1);
    // The due time is 1100, the send at 1000 plus the 100 ms pause, so at 1040 there are 60 ms
    // left.
    EXPECT_EQ(engine.TimerSendTimer(1040).timeoutText, "60");
    engine.Button33Click(true); // pause
    EXPECT_TRUE(engine.timeoutVisible());

    // An empty entry only shows what remains, 1100-1050. A number that is not whole is refused and
    // changes nothing.
    EXPECT_EQ(engine.TimeoutEnter("", 1050).timeoutText, "50");
    EXPECT_FALSE(engine.TimeoutEnter("12.5", 1050).error.isEmpty());
    EXPECT_EQ(engine.DueTime(), 1100);
    // A valid entry sets the due time from the given time, 1050+2000=3050. While paused, there is
    // no deadline.
    EXPECT_TRUE(engine.TimeoutEnter("2000", 1050).error.isEmpty());
    EXPECT_EQ(engine.nextDeadline(), std::nullopt);

    engine.Button33Click(true);
    // After resuming, the deadline is one past the due time, and the first tick from 1055 at or
    // after it, 3055, sends row 2.
    EXPECT_EQ(engine.nextDeadline(), 3051);
    const std::vector<Event> events = run(1055, 4000);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].row, 2);
    EXPECT_EQ(events[0].time, 3055);
}

TEST_F(CmdListEngineTest, PauseLineWithoutANumberFallsBackToTheStoredPause) {
    enable(1, {1, 2}, 40);
    lines.pauses[1] = "4x";
    engine.RBModeAutoClick();
    engine.Button33Click(true);
    // "4x" is reported, and the stored 40 ms pause is used from the send at 1000.
    EXPECT_FALSE(engine.TimerSendTimer(1000).error.isEmpty());
    EXPECT_EQ(engine.DueTime(), 1040);
}

TEST_F(CmdListEngineTest, ChoosingAModeStartsAtTheFirstListOfTheRange) {
    store.setFirstList(3);
    store.setShownList(7);
    engine.isAllListClick(true);
    // Choosing a mode moves the shown list to the first of the range, 3, which marks the store
    // changed.
    const CmdListStep step = engine.RBModeAutoClick();
    EXPECT_TRUE(step.showList);
    EXPECT_TRUE(step.highlightList);
    EXPECT_EQ(store.ShownList(), 3);
    EXPECT_TRUE(store.StoreChanged());
    EXPECT_FALSE(engine.RBModeManualClick().highlightList);
    EXPECT_EQ(engine.settings().ManualChecked, true);
    EXPECT_EQ(engine.settings().AllListsChecked, true);

    // A file saved in Auto chooses the mode before All Lists is ticked: the list stays.
    store.setShownList(8);
    CmdListEngine loaded(store, lines);
    EXPECT_TRUE(loaded.applyLoaded({false, true, false, true}).showList);
    EXPECT_TRUE(loaded.autoMode());
    EXPECT_EQ(store.ShownList(), 8);
    EXPECT_TRUE(loaded.settings().AllListsChecked);
}

TEST_F(CmdListEngineTest, StatisticsCaptionAndReset) {
    enableAll(1);
    engine.TimerCntTimer(5000);
    for (int i = 0; i < 10; ++i)
        press();
    // 10 packets in the 1000 ms since the last call give 10.000 per second. A second call at the
    // same time counts no new packets, so the rate is 0.000 while the total stays.
    EXPECT_EQ(engine.TimerCntTimer(6000), "SendPacket: 10, FreqPacket: 10.000");
    EXPECT_EQ(engine.TimerCntTimer(6000), "SendPacket: 10, FreqPacket: 0.000");
    engine.BTResetStatClick();
    EXPECT_EQ(engine.TimerCntTimer(7000), "SendPacket: 0, FreqPacket: 0.000");
}

TEST_F(CmdListEngineTest, TimeoutKeyFilter) {
    // The first argument is the length before the key: a sixth digit is taken, a seventh is not,
    // and backspace and '.' pass at any length.
    EXPECT_TRUE(CmdListEngine::TimeoutAcceptsKey(5, u'7'));
    EXPECT_FALSE(CmdListEngine::TimeoutAcceptsKey(6, u'7'));
    EXPECT_TRUE(CmdListEngine::TimeoutAcceptsKey(6, u'\b'));
    EXPECT_TRUE(CmdListEngine::TimeoutAcceptsKey(6, u'.'));
    EXPECT_FALSE(CmdListEngine::TimeoutAcceptsKey(0, u'a'));
}

// A window whose lines still show what they showed before the engine moved the list: the
// window only shows the new list after the step, so a send right after a move must not take
// the old list's texts from its lines.
TEST_F(CmdListEngineTest, SendRightAfterAMoveTakesTheNewListsTexts) {
    struct StaleLines : CmdRowLines {
        QString command(int) const override { return "old"; }
        QString tail(int) const override { return "$00"; }
        QString pauseText(int) const override { return "9999"; }
    } stale;
    for (int list = 3; list <= 4; ++list) {
        enable(list, {1}, 30);
        store.list(list).entry(1).setCmdText(QString("AT%1").arg(list));
    }
    store.setFirstList(3);
    store.setLastList(4);
    store.setShownList(3);

    CmdListEngine manual(store, stale);
    manual.isAllListClick(true);
    // List 3 is already shown, so the row text comes from the window's lines.
    EXPECT_EQ(manual.Button33Click(true).send->command, "old"); // list 3, no move
    const CmdListStep moved = manual.Button33Click(true);
    ASSERT_TRUE(moved.send);
    EXPECT_TRUE(moved.showList);
    EXPECT_EQ(moved.send->list, 4);
    // The move to list 4 takes the text and tail from the store, because the lines still show list
    // 3.
    EXPECT_EQ(moved.send->command, "AT4");
    EXPECT_EQ(moved.send->tail, "$0D");

    store.setShownList(3);
    CmdListEngine automatic(store, stale);
    automatic.isAllListClick(true);
    automatic.RBModeAutoClick();
    automatic.Button33Click(true);
    EXPECT_EQ(automatic.TimerSendTimer(1000).send->command, "old");
    automatic.transmitted(1000);
    // The first pause comes from the stale line: 9999 ms after the transmission ended at 1000, so
    // nothing goes before 10999.
    EXPECT_FALSE(automatic.TimerSendTimer(5000).send); // the typed pause 9999 runs
    const CmdListStep next = automatic.TimerSendTimer(11000);
    ASSERT_TRUE(next.send);
    EXPECT_EQ(next.send->command, "AT4");
    EXPECT_EQ(automatic.DueTime(), 11030); // the stored pause of list 4, not the old line's
}

TEST_F(CmdListEngineTest, ClosingThePortStopsTheRunAndFreesTheList) {
    enable(1, {1});
    engine.RBModeAutoClick();
    engine.Button33Click(true);
    ASSERT_FALSE(engine.listNavigationEnabled());
    // portClosed ends the Auto run and frees list navigation.
    engine.portClosed();
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(engine.Button33Caption(), ">");
    EXPECT_TRUE(engine.listNavigationEnabled());
}
