// Keeping the user's connection without a window, over pseudo-terminals: a device pulled
// out is a loss, the check reopens it, an adapter that comes back under another name is
// followed, twins are never guessed between, and a disconnect ends the keeping. There is
// no USB adapter on a test machine: the ports are listed with the identities that USB
// adapters would carry.
#include "core/CmdHistory.h"
#include "PtyDevice.h"
#include "session/LinkKeeper.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

using State = LinkKeeper::State;

constexpr int kCheckMs = 40;
constexpr int kSettleMs = 250;

QString linkName(const char* tag) {
    return QStringLiteral("/tmp/ttK%1%2").arg(tag).arg(::getpid() % 1000);
}

PortIdentity adapter(const QString& path, const char* serial) {
    PortIdentity p;
    p.systemLocation = path;
    p.portName = QFileInfo(path).fileName();
    p.manufacturer = QStringLiteral("FTDI");
    p.product = QStringLiteral("FT232R USB UART");
    p.serialNumber = QString::fromLatin1(serial);
    p.hasUsbIds = true;
    p.vendorId = 0x0403;
    p.productId = 0x6001;
    return p;
}

bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The keeper as the port bar sees it: every state, note, new name and connection it
// reports, with checks and settling short enough for a test.
class LinkKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        keeper.setTiming({kCheckMs, kSettleMs});
        keeper.setPortSource([this] { return present; });
        QObject::connect(&keeper, &LinkKeeper::stateChanged,
                         [this](State state) { states.append(state); });
        QObject::connect(&keeper, &LinkKeeper::portNoteChanged,
                         [this](const QString& note) { notes.append(note); });
        QObject::connect(
            &keeper, &LinkKeeper::portRenamed,
            [this](const QString& name, const QList<PortIdentity>&) { renamed.append(name); });
        QObject::connect(&keeper, &LinkKeeper::connectionMade,
                         [this](LinkKeeper::Made how) { made.append(how); });
        QObject::connect(&keeper, &LinkKeeper::openFailed,
                         [this](const LinkError& error) { failed.append(error); });
    }

    void connectTo(const QString& path) {
        LineSettings line;
        line.devicePath = path;
        line.baudRate = 115200;
        keeper.connectByUser({path, line});
        ASSERT_EQ(keeper.state(), State::Connected) << failed.value(0).text.toStdString();
    }
    // Lets the check run several times, as the event loop would.
    void letChecksRun() {
        waitFor([] { return false; }, 6 * kCheckMs);
    }

    CmdHistory history;
    Session session{history};
    LinkKeeper keeper{session};
    QList<PortIdentity> present;
    QList<State> states;
    QStringList notes;
    QStringList renamed;
    QList<LinkKeeper::Made> made;
    QList<LinkError> failed;
};

} // namespace

// Pulled out, the adapter is a loss at once; back under another name, it is found by its
// identity and opened there, and the connection counts as made only once it has settled.
TEST_F(LinkKeeperTest, AnAdapterBackUnderAnotherNameIsFollowedAndSettlesFirst) {
    PtyDevice first(linkName("a"));
    present = {adapter(first.portPath(), "A10K3")};
    connectTo(first.portPath());
    EXPECT_EQ(made, QList<LinkKeeper::Made>{LinkKeeper::Made::ByUser});
    EXPECT_EQ(notes, QStringList{QString()});
    keeper.setAutoReconnect(true);

    first.unplug();
    present.clear();
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Lost; }));
    EXPECT_FALSE(session.isOpen());
    EXPECT_TRUE(keeper.isConnected());
    ASSERT_TRUE(waitFor([&] { return notes.last().startsWith("not reopened: "); }));

    PtyDevice again(linkName("b"));
    present = {adapter(QStringLiteral("/dev/null"), "OTHER1"), adapter(again.portPath(), "A10K3")};
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Connected; }));
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(session.openSettings().devicePath, again.portPath());
    EXPECT_EQ(renamed, QStringList{again.portPath()});
    EXPECT_EQ(notes.last(), QString());
    EXPECT_EQ(made.size(), 1) << "the device has not settled yet";
    ASSERT_TRUE(waitFor([&] { return made.size() == 2; }));
    EXPECT_EQ(made.last(), LinkKeeper::Made::Reconnected);
    EXPECT_EQ(states, (QList<State>{State::Connected, State::Lost, State::Connected}));
}

// A device that goes again while it settles is no connection made: the settle time ends
// in silence, and the check takes over again.
TEST_F(LinkKeeperTest, ADeviceGoneAgainWhileSettlingMakesNoConnection) {
    PtyDevice dev(linkName("s"));
    connectTo(dev.portPath());
    keeper.setAutoReconnect(true);
    dev.unplug();
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Lost; }));
    ASSERT_TRUE(dev.replug());
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Connected; }));
    dev.unplug();
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Lost; }));
    waitFor([] { return false; }, kSettleMs + 2 * kCheckMs);
    EXPECT_EQ(made, QList<LinkKeeper::Made>{LinkKeeper::Made::ByUser});
    ASSERT_TRUE(dev.replug());
    ASSERT_TRUE(waitFor([&] { return made.size() == 2; }));
    EXPECT_TRUE(session.isOpen());
}

// Without automatic reconnection a loss stays a loss, whatever comes back; turned on, the
// check reopens the port under the name it had.
TEST_F(LinkKeeperTest, OnlyTheCheckReopensALostPort) {
    PtyDevice dev(linkName("l"));
    QList<LinkKeeper::CloseCause> closed;
    QObject::connect(&keeper, &LinkKeeper::portClosed,
                     [&](LinkKeeper::CloseCause cause) { closed.append(cause); });
    connectTo(dev.portPath());
    dev.unplug();
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Lost; }));
    EXPECT_EQ(closed, QList<LinkKeeper::CloseCause>{LinkKeeper::CloseCause::Lost});
    EXPECT_EQ(session.linkError().kind, LinkError::Kind::Lost);
    ASSERT_TRUE(dev.replug());
    letChecksRun();
    EXPECT_EQ(keeper.state(), State::Lost);
    EXPECT_FALSE(session.isOpen());

    keeper.setAutoReconnect(true);
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Connected; }));
    EXPECT_EQ(session.openSettings().devicePath, dev.portPath());
    EXPECT_TRUE(renamed.isEmpty());
}

// Two present ports that share the adapter's identity: the one connected to is followed by
// its name alone, and the note says why. Back under that name, it is reopened there.
TEST_F(LinkKeeperTest, TwinsAtConnectAreFollowedByNameOnly) {
    PtyDevice first(linkName("c")), twin(linkName("d"));
    present = {adapter(first.portPath(), "A10K3"), adapter(twin.portPath(), "A10K3")};
    connectTo(first.portPath());
    EXPECT_EQ(
        notes.last(),
        QStringLiteral("followed by name only: %1, %2 share serial number A10K3")
            .arg(QFileInfo(first.portPath()).fileName(), QFileInfo(twin.portPath()).fileName()));
    keeper.setAutoReconnect(true);
    first.unplug();
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Lost; }));
    ASSERT_TRUE(first.replug());
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Connected; }));
    EXPECT_EQ(session.openSettings().devicePath, first.portPath());
    EXPECT_TRUE(renamed.isEmpty());
}

// Twins that turn up after the loss are never guessed between: nothing opens, and the note
// names them, at every check. Once one of them goes, the other is the adapter.
TEST_F(LinkKeeperTest, TwinsAfterALossAreNotReopenedUntilOneIsLeft) {
    PtyDevice first(linkName("e"));
    present = {adapter(first.portPath(), "A10K3")};
    connectTo(first.portPath());
    keeper.setAutoReconnect(true);
    PtyDevice twinOne(linkName("f")), twinTwo(linkName("g"));
    first.unplug();
    present = {adapter(twinOne.portPath(), "A10K3"), adapter(twinTwo.portPath(), "A10K3")};
    const QString note = QStringLiteral("not reopened: %1, %2 share serial number A10K3")
                             .arg(QFileInfo(twinOne.portPath()).fileName(),
                                  QFileInfo(twinTwo.portPath()).fileName());
    ASSERT_TRUE(waitFor([&] { return notes.last() == note; }));
    letChecksRun();
    EXPECT_EQ(keeper.state(), State::Lost);
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(notes.last(), note);

    present.removeFirst();
    ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Connected; }));
    EXPECT_EQ(session.openSettings().devicePath, twinTwo.portPath());
    EXPECT_EQ(renamed, QStringList{twinTwo.portPath()});
}

// The user's disconnect ends the keeping, whether the port is open or lost at the time:
// the port is closed, the note goes, and no check opens it again.
TEST_F(LinkKeeperTest, AUserDisconnectStopsTheKeeping) {
    for (const bool lostFirst : {false, true}) {
        SCOPED_TRACE(lostFirst ? "lost" : "open");
        PtyDevice dev(linkName("u"));
        present = {adapter(dev.portPath(), "A10K3")};
        notes.clear();
        made.clear();
        connectTo(dev.portPath());
        keeper.setAutoReconnect(true);
        if (lostFirst) {
            dev.unplug();
            ASSERT_TRUE(waitFor([&] { return keeper.state() == State::Lost; }));
            ASSERT_TRUE(dev.replug());
        }
        keeper.disconnectByUser();
        EXPECT_EQ(keeper.state(), State::Idle);
        EXPECT_FALSE(keeper.isConnected());
        EXPECT_FALSE(session.isOpen());
        EXPECT_EQ(notes.last(), QString());
        letChecksRun();
        EXPECT_EQ(keeper.state(), State::Idle);
        EXPECT_FALSE(session.isOpen());
        EXPECT_EQ(made, QList<LinkKeeper::Made>{LinkKeeper::Made::ByUser});
    }
}

// A connect that fails leaves no connection to keep, and says why in a kind of its own.
TEST_F(LinkKeeperTest, AFailedConnectLeavesNothingToKeep) {
    keeper.setAutoReconnect(true);
    LineSettings line;
    line.devicePath = QStringLiteral("/tmp/parvelo-no-such-port");
    line.baudRate = 9600;
    keeper.connectByUser({line.devicePath, line});
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().kind, LinkError::Kind::NotFound);
    EXPECT_EQ(failed.first().text,
              QStringLiteral("/tmp/parvelo-no-such-port: no such device (is it plugged in?)"));
    EXPECT_EQ(keeper.state(), State::Idle);
    EXPECT_FALSE(keeper.isConnected());
    letChecksRun();
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_TRUE(made.isEmpty());
}
