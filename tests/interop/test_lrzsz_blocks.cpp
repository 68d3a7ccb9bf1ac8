/*
 * Runs the lrzsz programs sx, rx, sb and rb as peers of our XmodemSender and XmodemReceiver and
 * checks that files cross whole in both directions. drive() is the pump shared by every test. It
 * starts the machine, then loops: it polls the peer's descriptor, passes what arrives to
 * receive(), calls tick(), and collects events until the machine is over or the peer goes. A Relay
 * can rewrite bytes in either direction or cancel from our side, which the recovery and cancel
 * tests use. After the loop drive() collects what is left and waits for the peer's exit status.
 */
#include "LinePeer.h"
#include "TransferKit.h"

#include "core/XmodemBlock.h"
#include "core/XmodemReceiver.h"
#include "core/XmodemSender.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <poll.h>
#include <unistd.h>

using namespace TransferKit;
using Kind = TransferEvent::Kind;
namespace XB = XmodemBlock;

namespace {

// The steady clock cannot jump, so deadlines computed from these values stay consistent for the
// whole run.
qint64 nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Stands between the two ends: may change what each writes before the other reads it.
struct Relay {
    // Applied to every non-empty write of ours. Returning an empty array drops the write.
    std::function<QByteArray(const QByteArray&)> toPeer;
    std::function<QByteArray(const QByteArray&)> fromPeer;
    // Called once per loop pass with the bytes handed over as Data events plus the machine's
    // progress bytes; true makes drive() cancel.
    std::function<bool(qint64 receivedBytes)> cancelHere; // stop from our side
};

struct PeerRun {
    std::vector<TransferEvent> events;
    QByteArray data; // what our receiver handed over
    // Empty when the peer had not exited within drive()'s wait.
    std::optional<int> peerExit;
    QString peerLog;

    // Returns the first event of that kind, or nullptr, so tests can assert on presence before
    // dereferencing.
    const TransferEvent* find(Kind kind) const {
        for (const TransferEvent& e : events)
            if (e.kind == kind)
                return &e;
        return nullptr;
    }
    // Gives an empty string when nothing failed, which keeps assertion messages harmless.
    QString failure() const { return find(Kind::Failed) ? find(Kind::Failed)->text : QString(); }
};

PeerRun drive(TransferMachine& machine, LinePeer& peer, const Relay& relay = {},
              int peerWaitMs = 30000) {
    PeerRun run;
    auto toPeer = [&](const QByteArray& out) {
        if (!out.isEmpty())
            peer.write(relay.toPeer ? relay.toPeer(out) : out);
    };
    toPeer(machine.begin(nowMs()));
    bool peerGone = false;
    while (!machine.isOver() && !peerGone) {
        const qint64 now = nowMs();
        // Sleeps until the machine's deadline but never longer than 200 ms. For example, a
        // deadline 50 ms away gives a 50 ms poll, and one already past gives 0.
        const qint64 wait =
            machine.deadline() ? std::clamp<qint64>(*machine.deadline() - now, 0, 200) : 200;
        pollfd p{peer.master(), POLLIN, 0};
        if (::poll(&p, 1, int(wait)) > 0) {
            // A read may hold part of a block or several blocks, so receive() must accept any
            // split of the stream.
            char buf[65536];
            const ssize_t n = ::read(peer.master(), buf, sizeof buf);
            if (n <= 0) {
                peerGone = true; // EIO: the program closed its terminal
            } else {
                QByteArray in(buf, n);
                if (relay.fromPeer)
                    in = relay.fromPeer(in);
                toPeer(machine.receive(in, nowMs()));
            }
        }
        // Ticked on every pass, whether or not bytes came, so time-outs fire even while the peer
        // is silent.
        toPeer(machine.tick(nowMs()));
        for (TransferEvent& e : machine.takeEvents()) {
            if (e.kind == Kind::Data)
                run.data += e.data;
            run.events.push_back(std::move(e));
        }
        // Checked after the events are taken, so the byte count includes data delivered in this
        // pass.
        if (relay.cancelHere && relay.cancelHere(run.data.size() + machine.progress().bytes))
            toPeer(machine.cancel(TransferFailure::CancelledByUser, "stopped here"));
    }
    // Nothing can come from a peer that has gone: its time-outs pass at once.
    for (int i = 0; i < 100 && !machine.isOver() && machine.deadline(); ++i)
        machine.tick(*machine.deadline());
    for (TransferEvent& e : machine.takeEvents()) {
        if (e.kind == Kind::Data)
            run.data += e.data;
        run.events.push_back(std::move(e));
    }
    // A peerWaitMs of 0 only checks the status without waiting.
    run.peerExit = peer.wait(peerWaitMs);
    run.peerLog = peer.log();
    return run;
}

class LrzszBlocks : public testing::Test {
protected:
    void SetUp() override {
        // Every test needs all four programs, so one missing name skips the whole fixture.
        const QString missing = firstMissing({"sx", "rx", "sb", "rb"});
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " not installed (Debian's lrzsz)";
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// XMODEM keeps the last block's padding, and no more than a block of it.
void expectPadded(const QByteArray& got, const QByteArray& sent) {
    // The received data must start with the sent bytes. Anything after must be shorter than kShort
    // and made only of kSub.
    ASSERT_GE(got.size(), sent.size());
    EXPECT_TRUE(got.left(sent.size()) == sent)
        << "first difference somewhere in " << sent.size() << " bytes";
    EXPECT_LT(got.size() - sent.size(), XB::kShort);
    EXPECT_EQ(got.mid(sent.size()), QByteArray(got.size() - sent.size(), XB::kSub));
}

} // namespace

// Ours to theirs: every variant and size arrives whole, with lrzsz ending well.
TEST_F(LrzszBlocks, OurSenderToTheirReceiver) {
    const struct {
        BlockProtocol protocol;
        const char* program;
        QStringList args;
        qsizetype size;
    } cases[] = {
        {BlockProtocol::Xmodem, "rx", {"-c", "out"}, kMega},
        {BlockProtocol::Xmodem, "rx", {"out"}, 4096}, // the checksum
        {BlockProtocol::Xmodem1K, "rx", {"-c", "out"}, kMega},
        {BlockProtocol::Xmodem1K, "rx", {"-c", "out"}, 0},
        {BlockProtocol::Ymodem, "rb", {}, kMega},
        {BlockProtocol::Ymodem, "rb", {}, 0},
        {BlockProtocol::Ymodem, "rb", {}, 8 * 1024},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 bytes").arg(c.program).arg(c.size).toStdString());
        // Each case gets its own numbered folder, so files from one case cannot satisfy another.
        const QString dir = path(QString::number(++i));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QByteArray file = randomBytes(c.size);
        LinePeer peer(c.program, c.args, dir);
        ASSERT_TRUE(peer.isRunning());
        XmodemSender sender(c.protocol, {{"sent.bin", file, -1, 0}});
        const PeerRun run = drive(sender, peer);
        ASSERT_NE(run.find(Kind::Finished), nullptr)
            << qPrintable(run.failure()) << qPrintable(run.peerLog);
        EXPECT_EQ(run.peerExit, 0) << qPrintable(run.peerLog);
        // YMODEM carries the file's name and length, so rb recreates sent.bin exactly. XMODEM
        // carries neither, so rx writes to the name on its command line and keeps padding.
        if (c.protocol == BlockProtocol::Ymodem)
            EXPECT_TRUE(readFile(dir + "/sent.bin") == file);
        else
            expectPadded(readFile(dir + "/out"), file);
    }
}

// Theirs to ours: the same, the other way round.
TEST_F(LrzszBlocks, TheirSenderToOurReceiver) {
    const struct {
        BlockProtocol protocol;
        const char* program;
        QStringList args;
        qsizetype size;
    } cases[] = {
        {BlockProtocol::Xmodem, "sx", {}, kMega},
        {BlockProtocol::Xmodem, "sx", {"-k"}, kMega},
        {BlockProtocol::Xmodem, "sx", {"-k"}, 3 * 1024},
        {BlockProtocol::Xmodem, "sx", {}, 0},
        {BlockProtocol::Ymodem, "sb", {"-k"}, kMega},
        {BlockProtocol::Ymodem, "sb", {}, 0},
        {BlockProtocol::Ymodem, "sb", {"-k"}, 4 * 1024},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QString("%1 %2 %3 bytes").arg(c.program, c.args.join(' ')).arg(c.size).toStdString());
        const QString dir = path(QString::number(++i));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QByteArray file = randomBytes(c.size);
        ASSERT_TRUE(writeFile(dir + "/in.bin", file));
        // The program runs in the case's folder and is given only the relative name in.bin.
        LinePeer peer(c.program, c.args + QStringList{"in.bin"}, dir);
        ASSERT_TRUE(peer.isRunning());
        XmodemReceiver receiver(c.protocol);
        const PeerRun run = drive(receiver, peer);
        ASSERT_NE(run.find(Kind::Finished), nullptr) << qPrintable(run.failure());
        EXPECT_EQ(run.peerExit, 0) << qPrintable(run.peerLog);
        // Only YMODEM can report the name and size in FileBegin and trim the data to its exact
        // length.
        if (c.protocol == BlockProtocol::Ymodem) {
            EXPECT_TRUE(run.data == file);
            ASSERT_NE(run.find(Kind::FileBegin), nullptr);
            EXPECT_EQ(run.find(Kind::FileBegin)->file.name, "in.bin");
            EXPECT_EQ(run.find(Kind::FileBegin)->file.size, c.size);
        } else {
            expectPadded(run.data, file);
        }
    }
}

namespace {

// Changes the n-th data block we write (counting from 1), once.
std::function<QByteArray(const QByteArray&)>
onOurBlock(int n, std::function<QByteArray(QByteArray)> change) {
    // The counter is shared, so every copy of the returned function counts the same blocks.
    auto seen = std::make_shared<int>(0);
    return [=](const QByteArray& w) {
        // A data block begins with SOH or STX and has a nonzero block number at byte 1; block 0,
        // the YMODEM header, is not counted. This relies on each write starting at a block
        // boundary.
        const bool data = w.size() > 3 && (w[0] == XB::kSoh || w[0] == XB::kStx) && w[1] != 0;
        // The counter only advances for data blocks, because && stops before ++ otherwise. The
        // change is applied exactly when the count reaches n, so once.
        return data && ++*seen == n ? change(w) : w;
    };
}

// Flips bits in a byte halfway through the block, so the block's check fails while its framing
// stays intact.
QByteArray flipMiddle(QByteArray w) {
    w[w.size() / 2] = char(w[w.size() / 2] ^ 0x55);
    return w;
}

} // namespace

// A flipped byte and a lost block on the way to lrzsz are sent again, and the file is exact.
TEST_F(LrzszBlocks, OurSenderRecoversFromADamagedAndALostBlock) {
    const QByteArray file = randomBytes(64 * 1024);
    auto damage = onOurBlock(3, flipMiddle);
    auto lose = onOurBlock(9, [](QByteArray) { return QByteArray(); });
    LinePeer peer("rb", {}, path(""));
    XmodemSender sender(BlockProtocol::Ymodem, {{"sent.bin", file, -1, 0}});
    // Damage runs first, then loss: block 3 arrives corrupted and block 9 never arrives.
    const PeerRun run =
        drive(sender, peer, {[&](const QByteArray& w) { return lose(damage(w)); }, {}, {}});
    ASSERT_NE(run.find(Kind::Finished), nullptr) << qPrintable(run.failure());
    EXPECT_EQ(run.peerExit, 0) << qPrintable(run.peerLog);
    EXPECT_TRUE(readFile(path("sent.bin")) == file);
    // Each of the two faults must have forced at least one resend.
    EXPECT_GE(sender.progress().retries, 2);
}

// The same from lrzsz: a flipped byte in its stream and a whole block lost.
TEST_F(LrzszBlocks, OurReceiverRecoversFromADamagedAndALostBlock) {
    const QByteArray file = randomBytes(64 * 1024);
    ASSERT_TRUE(writeFile(path("in.bin"), file));
    // Counts the peer's bytes across chunks. It is captured by reference so the count survives
    // between calls.
    qint64 position = 0;
    qint64 dropLeft = -1; // -1: no block dropped yet
    const auto fromPeer = [&](const QByteArray& in) {
        QByteArray out;
        for (const char c : in) {
            const qint64 at = position++;
            if (at == 5000) {
                out += char(c ^ 0x55);
                continue;
            }
            // The first STX after byte 20000 starts a drop. That STX and the next kLong+4 bytes
            // are removed, kLong+5 in all.
            if (dropLeft < 0 && at > 20000 && c == XB::kStx)
                dropLeft = XB::kLong + 5;
            if (dropLeft > 0) {
                --dropLeft;
                continue;
            }
            out += c;
        }
        return out;
    };
    LinePeer peer("sb", {"-k", "in.bin"}, path(""));
    XmodemReceiver receiver(BlockProtocol::Ymodem);
    const PeerRun run = drive(receiver, peer, {{}, fromPeer, {}});
    ASSERT_NE(run.find(Kind::Finished), nullptr) << qPrintable(run.failure());
    EXPECT_EQ(run.peerExit, 0) << qPrintable(run.peerLog);
    EXPECT_TRUE(run.data == file);
    // Zero shows the drop both started and ran to its end.
    EXPECT_EQ(dropLeft, 0) << "a block was dropped";
    EXPECT_GE(receiver.progress().retries, 2);
}

// CAN CAN ends a transfer whichever way it goes, and each side says so.
TEST_F(LrzszBlocks, CancelEndsTheTransferOnBothSides) {
    const QByteArray file = randomBytes(kMega);
    ASSERT_TRUE(writeFile(path("in.bin"), file));
    {
        SCOPED_TRACE("the relay cancels towards our receiver");
        bool sent = false;
        const auto fromPeer = [&](const QByteArray& in) {
            // Short chunks and everything after the first long chunk pass unchanged. Two CANs
            // follow the first chunk of at least kLong bytes.
            if (sent || in.size() < XB::kLong)
                return in;
            sent = true;
            return in + QByteArray(2, XB::kCan);
        };
        QDir().mkpath(path("a"));
        // sb runs in folder a, so in.bin must be present there.
        QFile::copy(path("in.bin"), path("a/in.bin"));
        LinePeer peer("sb", {"-k", "in.bin"}, path("a"));
        XmodemReceiver receiver(BlockProtocol::Ymodem);
        // lrzsz would go on waiting for our answer: it is not asked to end.
        const PeerRun run = drive(receiver, peer, {{}, fromPeer, {}}, 0);
        ASSERT_NE(run.find(Kind::Failed), nullptr);
        EXPECT_EQ(run.find(Kind::Failed)->failure, TransferFailure::CancelledByPeer);
        // A missing FileEnd shows that the cancel cut the file off before its end.
        EXPECT_EQ(run.find(Kind::FileEnd), nullptr);
    }
    {
        SCOPED_TRACE("we stop sending");
        QDir().mkpath(path("b"));
        LinePeer peer("rb", {}, path("b"));
        XmodemSender sender(BlockProtocol::Ymodem, {{"sent.bin", file, -1, 0}});
        const PeerRun run =
            drive(sender, peer, {{}, {}, [](qint64 bytes) { return bytes > 100000; }});
        ASSERT_NE(run.find(Kind::Failed), nullptr);
        EXPECT_EQ(run.find(Kind::Failed)->failure, TransferFailure::CancelledByUser);
        // Both checks together require that rb ended within drive()'s wait and with a failure
        // status.
        EXPECT_NE(run.peerExit, 0) << qPrintable(run.peerLog);
        EXPECT_TRUE(run.peerExit.has_value()) << "lrzsz did not give up";
    }
    {
        SCOPED_TRACE("the relay cancels towards lrzsz");
        QDir().mkpath(path("c"));
        LinePeer peer("rb", {}, path("c"));
        XmodemSender sender(BlockProtocol::Ymodem, {{"sent.bin", file, -1, 0}});
        const PeerRun run =
            drive(sender, peer,
                  {onOurBlock(20, [](QByteArray) { return QByteArray(2, XB::kCan); }), {}, {}});
        // lrzsz answers with CANs of its own.
        ASSERT_NE(run.find(Kind::Failed), nullptr);
        EXPECT_EQ(run.find(Kind::Failed)->failure, TransferFailure::CancelledByPeer);
        EXPECT_TRUE(run.peerExit.has_value());
        EXPECT_NE(run.peerExit, 0) << qPrintable(run.peerLog);
    }
}
