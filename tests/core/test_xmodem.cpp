#include "core/Pace.h"
#include "core/XmodemBlock.h"
#include "core/XmodemReceiver.h"
#include "core/XmodemSender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using Kind = TransferEvent::Kind;
namespace XB = XmodemBlock;

namespace {

// What one side wrote, on its way to the other; a fault may change, drop or add bytes.
using Fault = std::function<QByteArray(const QByteArray& written)>;

struct Outcome {
    std::vector<TransferEvent> sent, received;
    QByteArray data; // what the receiver handed over, all files in a row
    int fileEnds = 0;

    const TransferEvent* last(const std::vector<TransferEvent>& events, Kind kind) const {
        auto it = std::find_if(events.rbegin(), events.rend(),
                               [kind](const TransferEvent& e) { return e.kind == kind; });
        return it == events.rend() ? nullptr : &*it;
    }
    int count(const std::vector<TransferEvent>& events, Kind kind) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [kind](const TransferEvent& e) { return e.kind == kind; }));
    }
};

// Both machines on one simulated line with a clock that jumps to the next deadline whenever
// the line is quiet, so minutes of time-outs pass at once.
Outcome run(TransferMachine& sender, TransferMachine& receiver, const Fault& toReceiver = {},
            const Fault& toSender = {}, const std::function<QByteArray()>& senderCancel = {},
            int cancelAfterData = -1) {
    Outcome o;
    qint64 now = 1;
    QByteArray s2r = sender.begin(now);
    QByteArray r2s = receiver.begin(now);
    auto collect = [&] {
        for (TransferEvent& e : sender.takeEvents())
            o.sent.push_back(std::move(e));
        for (TransferEvent& e : receiver.takeEvents()) {
            if (e.kind == Kind::Data)
                o.data += e.data;
            if (e.kind == Kind::FileEnd)
                ++o.fileEnds;
            o.received.push_back(std::move(e));
        }
    };
    for (int step = 0; step < 100000 && !(sender.isOver() && receiver.isOver()); ++step) {
        if (!s2r.isEmpty() || !r2s.isEmpty()) {
            const QByteArray a = toReceiver ? toReceiver(s2r) : s2r;
            const QByteArray b = toSender ? toSender(r2s) : r2s;
            s2r.clear();
            r2s.clear();
            r2s += receiver.receive(a, now);
            s2r += sender.receive(b, now);
        } else {
            std::optional<qint64> next = sender.deadline();
            if (auto r = receiver.deadline(); r && (!next || *r < *next))
                next = r;
            if (!next)
                break;
            now = std::max(now, *next);
            s2r += sender.tick(now);
            r2s += receiver.tick(now);
        }
        ++now;
        collect();
        if (senderCancel && cancelAfterData >= 0 && o.data.size() >= cancelAfterData &&
            !sender.isOver()) {
            s2r += senderCancel();
            collect();
        }
    }
    collect();
    return o;
}

QByteArray pattern(qsizetype size) {
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = 0x12345678u + quint32(size);
    for (char& c : b) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24); // every byte value, the protocol's own bytes included
    }
    return b;
}

// The n-th write that carries a data block (SOH or STX with a number above 0).
bool isDataBlock(const QByteArray& w) {
    return w.size() > 3 && (w[0] == XB::kSoh || w[0] == XB::kStx) && w[1] != 0;
}

} // namespace

TEST(XmodemBlock, CrcAndChecksumKnownAnswers) {
    EXPECT_EQ(XB::crc16("123456789"), 0x31C3); // the XMODEM CRC's check value
    EXPECT_EQ(XB::crc16(""), 0);
    EXPECT_EQ(XB::checksum("\xFF\x02"), 0x01);
    const QByteArray f = XB::frame(0xFF, "ab", false);
    ASSERT_EQ(f.size(), 132);
    EXPECT_EQ(f.left(3), QByteArray("\x01\xFF\x00", 3));
    EXPECT_EQ(f.mid(3, 128), QByteArray("ab") + QByteArray(126, XB::kSub));
    EXPECT_EQ(quint8(f[131]), XB::checksum(f.mid(3, 128)));
    EXPECT_EQ(XB::frame(1, QByteArray(129, 'x'), true).size(), 1029);
}

TEST(XmodemBlock, HeaderRoundTripAndReceivedNames) {
    const QByteArray h = XB::header({"fw.bin", {}, 70000, 0x5F5E100});
    EXPECT_EQ(h, QByteArray("fw.bin\0"
                            "70000 575360400",
                            22));
    const XB::Header p = XB::parseHeader(h + QByteArray(50, '\0'));
    EXPECT_EQ(p.name, "fw.bin");
    EXPECT_EQ(p.size, 70000);
    EXPECT_EQ(p.modified, 0x5F5E100);
    EXPECT_TRUE(XB::parseHeader(QByteArray(128, '\0')).name.isEmpty()) << "the end of a batch";
    EXPECT_EQ(XB::parseHeader(QByteArray("x\0", 2)).size, -1) << "no size given";

    const struct {
        const char* sent;
        const char* kept;
    } names[] = {{"a.bin", "a.bin"}, {"../../etc/passwd", "passwd"}, {"/tmp/dir/", ""}, {"..", ""},
                 {"dir/.", ""},      {"sub/dump.core", "dump.core"}};
    for (const auto& n : names)
        EXPECT_EQ(XB::safeFileName(n.sent), QString(n.kept)) << n.sent;
}

struct CleanCase {
    BlockProtocol protocol;
    qsizetype size;
};

class XmodemClean : public testing::TestWithParam<CleanCase> {};

// Every variant delivers every size exactly, YMODEM without the padding and XMODEM with it
// (it has no way to know the size), in the fewest blocks its block size allows.
TEST_P(XmodemClean, DeliversTheFile) {
    const auto [protocol, size] = GetParam();
    const QByteArray file = pattern(size);
    XmodemSender sender(protocol, {{"data.bin", file, -1, 1700000000}});
    XmodemReceiver receiver(protocol == BlockProtocol::Ymodem ? BlockProtocol::Ymodem
                                                              : BlockProtocol::Xmodem);
    const Outcome o = run(sender, receiver);
    ASSERT_NE(o.last(o.sent, Kind::Finished), nullptr);
    ASSERT_NE(o.last(o.received, Kind::Finished), nullptr);
    EXPECT_EQ(o.fileEnds, 1);
    if (protocol == BlockProtocol::Ymodem) {
        EXPECT_EQ(o.data, file);
        const TransferEvent* begin = o.last(o.received, Kind::FileBegin);
        ASSERT_NE(begin, nullptr);
        EXPECT_EQ(begin->file.name, "data.bin");
        EXPECT_EQ(begin->file.size, size);
        EXPECT_EQ(begin->file.modified, 1700000000);
    } else {
        EXPECT_EQ(o.data.left(size), file);
        EXPECT_EQ(o.data.size() % XB::kShort, 0);
        EXPECT_LT(o.data.size() - size, XB::kShort);
        EXPECT_EQ(o.data.mid(size), QByteArray(o.data.size() - size, XB::kSub));
    }
    EXPECT_EQ(o.count(o.sent, Kind::Retry) + o.count(o.received, Kind::Retry), 0);
    const qsizetype big = protocol == BlockProtocol::Xmodem ? XB::kShort : XB::kLong;
    EXPECT_EQ(sender.progress().blocks, (size + big - 1) / big);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, XmodemClean,
    testing::Values(CleanCase{BlockProtocol::Xmodem, 0}, CleanCase{BlockProtocol::Xmodem, 1},
                    CleanCase{BlockProtocol::Xmodem, 1024}, CleanCase{BlockProtocol::Xmodem, 3000},
                    CleanCase{BlockProtocol::Xmodem1K, 0}, CleanCase{BlockProtocol::Xmodem1K, 2048},
                    CleanCase{BlockProtocol::Xmodem1K, 2100}, CleanCase{BlockProtocol::Ymodem, 0},
                    CleanCase{BlockProtocol::Ymodem, 128}, CleanCase{BlockProtocol::Ymodem, 3072},
                    CleanCase{BlockProtocol::Ymodem, 5000}));

namespace {

// Changes the n-th data block on its way (counting from 1), once.
Fault onDataBlock(int n, std::function<QByteArray(QByteArray)> change) {
    auto seen = std::make_shared<int>(0);
    return [=](const QByteArray& w) { return isDataBlock(w) && ++*seen == n ? change(w) : w; };
}

// Changes the n-th ACK the receiver writes, once.
Fault onAck(int n, std::function<QByteArray(QByteArray)> change) {
    auto seen = std::make_shared<int>(0);
    return
        [=](const QByteArray& w) { return w.startsWith(XB::kAck) && ++*seen == n ? change(w) : w; };
}

QByteArray flipLast(QByteArray w) {
    w[w.size() / 2] = char(w[w.size() / 2] ^ 0x10);
    return w;
}

struct FaultCase {
    const char* name;
    BlockProtocol protocol;
    Fault toReceiver;
    Fault toSender;
    bool cancelHere = false;
    // Empty: the file arrives exact. Else how each side ends.
    std::optional<TransferFailure> senderFails = std::nullopt;
    std::optional<TransferFailure> receiverFails = std::nullopt;
};

} // namespace

// A damaged, lost or cut block and a lost ACK are tried again and the file still arrives
// exact; a cancel from either side, a line that damages every block and a silent peer end
// the transfer with the reason.
TEST(XmodemFaults, RecoverOrEndWithTheReason) {
    using F = TransferFailure;
    const auto drop = [](QByteArray) { return QByteArray(); };
    const auto cut = [](QByteArray w) { return w.left(w.size() / 2); };
    const auto cans = [](QByteArray) { return QByteArray(2, XB::kCan); };
    const Fault allDamaged = [](const QByteArray& w) { return isDataBlock(w) ? flipLast(w) : w; };
    const Fault silence = [](const QByteArray&) { return QByteArray(); };
    const Fault dropHeaderAck = onAck(1, drop);
    const FaultCase cases[] = {
        {"damaged data", BlockProtocol::Xmodem1K, onDataBlock(3, flipLast), {}},
        {"damaged first block", BlockProtocol::Xmodem, onDataBlock(1, flipLast), {}},
        {"damaged number",
         BlockProtocol::Ymodem,
         onDataBlock(2,
                     [](QByteArray w) {
                         w[2] = char(~w[2] ^ 0x01);
                         return w;
                     }),
         {}},
        {"lost block", BlockProtocol::Xmodem, onDataBlock(2, drop), {}},
        {"cut block", BlockProtocol::Ymodem, onDataBlock(4, cut), {}},
        {"lost ACK", BlockProtocol::Xmodem1K, {}, onAck(3, drop)},
        {"lost ACK of block 0", BlockProtocol::Ymodem, {}, dropHeaderAck},
        {"receiver cancels",
         BlockProtocol::Xmodem,
         {},
         onAck(3, cans),
         false,
         F::CancelledByPeer,
         F::TooManyRetries},
        {"sender cancels",
         BlockProtocol::Ymodem,
         {},
         {},
         true,
         F::CancelledByUser,
         F::CancelledByPeer},
        {"every block damaged",
         BlockProtocol::Xmodem,
         allDamaged,
         {},
         false,
         F::CancelledByPeer,
         F::TooManyRetries},
        {"receiver silent", BlockProtocol::Ymodem, {}, silence, false, F::NoStart, F::NoStart},
    };
    const QByteArray file = pattern(5000);
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        XmodemSender sender(c.protocol, {{"f", file, -1, 0}});
        XmodemReceiver receiver(c.protocol == BlockProtocol::Ymodem ? BlockProtocol::Ymodem
                                                                    : BlockProtocol::Xmodem);
        const Outcome o = run(
            sender, receiver, c.toReceiver, c.toSender,
            [&] { return sender.cancel(TransferFailure::CancelledByUser, "stopped"); },
            c.cancelHere ? 2048 : -1);
        const TransferEvent* sf = o.last(o.sent, Kind::Failed);
        const TransferEvent* rf = o.last(o.received, Kind::Failed);
        if (!c.senderFails) {
            EXPECT_EQ(sf, nullptr) << qPrintable(sf->text);
            EXPECT_EQ(rf, nullptr) << qPrintable(rf->text);
            EXPECT_EQ(o.data.left(file.size()), file);
            EXPECT_GT(o.count(o.sent, Kind::Retry) + o.count(o.received, Kind::Retry), 0);
            EXPECT_GT(sender.progress().retries + receiver.progress().retries, 0);
            continue;
        }
        ASSERT_NE(sf, nullptr);
        ASSERT_NE(rf, nullptr);
        EXPECT_EQ(sf->failure, *c.senderFails) << qPrintable(sf->text);
        EXPECT_EQ(rf->failure, *c.receiverFails) << qPrintable(rf->text);
        EXPECT_EQ(o.last(o.sent, Kind::Finished), nullptr);
        EXPECT_EQ(o.last(o.received, Kind::FileEnd), nullptr) << "no half file is complete";
    }
}

TEST(XmodemFaults, ChecksumFallbackIsNamedInTheStart) {
    const Fault noCrc = [](const QByteArray& w) {
        QByteArray out = w;
        out.replace(XB::kCrcPrompt, QByteArray());
        return out;
    };
    XmodemSender sender(BlockProtocol::Xmodem1K, {{"f", pattern(300), -1, 0}});
    XmodemReceiver receiver(BlockProtocol::Xmodem);
    const Outcome o = run(sender, receiver, {}, noCrc);
    ASSERT_NE(o.last(o.received, Kind::Started), nullptr);
    EXPECT_EQ(o.last(o.received, Kind::Started)->text, "XMODEM with checksum");
    EXPECT_EQ(sender.progress().blocks, 3) << "1K blocks need the CRC";
}

// A batch: each file under its own name and size, then the empty block 0 that ends it.
TEST(Ymodem, BatchKeepsNamesSizesAndOrder) {
    const std::vector<TransferFile> files = {
        {"one", pattern(1024), -1, 0}, {"empty", {}, -1, 0}, {"three", pattern(130), -1, 0}};
    XmodemSender sender(BlockProtocol::Ymodem, files);
    XmodemReceiver receiver(BlockProtocol::Ymodem);
    const Outcome o = run(sender, receiver);
    ASSERT_NE(o.last(o.received, Kind::Finished), nullptr);
    ASSERT_NE(o.last(o.sent, Kind::Finished), nullptr);
    std::vector<std::pair<QString, QByteArray>> got;
    for (const TransferEvent& e : o.received) {
        if (e.kind == Kind::FileBegin)
            got.push_back({e.file.name, {}});
        if (e.kind == Kind::Data)
            got.back().second += e.data;
    }
    ASSERT_EQ(got.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(got[i].first, files[i].name);
        EXPECT_EQ(got[i].second, files[i].data) << "padding removed by the size";
    }
    EXPECT_EQ(o.fileEnds, 3);
}

// Every block was confirmed and only the ACK of the end is lost (a receiver that flushes its
// output as it exits): the sender finishes and says so, instead of failing a delivered file.
TEST(XmodemFaults, AnUnconfirmedEndStillFinishes) {
    const QByteArray file = pattern(1000);
    for (const BlockProtocol protocol : {BlockProtocol::Xmodem, BlockProtocol::Ymodem}) {
        XmodemSender sender(protocol, {{"f", file, -1, 0}});
        XmodemReceiver receiver(protocol);
        // XMODEM: 8 blocks, then the EOT; YMODEM: block 0, 1 block, EOT, end of the batch.
        const int lastAck = protocol == BlockProtocol::Xmodem ? 9 : 4;
        const Outcome o =
            run(sender, receiver, {}, onAck(lastAck, [](QByteArray w) { return w.mid(1); }));
        const TransferEvent* done = o.last(o.sent, Kind::Finished);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->text, "the receiver did not confirm the end");
        EXPECT_EQ(o.count(o.sent, Kind::FileEnd), 1);
        EXPECT_EQ(o.data.left(file.size()), file);
    }
}

// The receiver gave up on a block and asked for it again just before the block came: it
// confirms both copies. The second ACK is the copy's, not the next block's; taken for the
// next block's, it would put the sender one block ahead for good, and the next damaged
// block would be answered with the wrong one. At the end it would be taken for the EOT's.
TEST(XmodemFaults, TheDuplicateAckOfASecondCopyConfirmsNothingMore) {
    using namespace TransferPace;
    for (const int blocks : {4, 2}) {
        SCOPED_TRACE(blocks);
        XmodemSender sender(BlockProtocol::Xmodem, {{"f", pattern(128 * blocks), -1, 0}});
        sender.setTurnaround(0);
        const QByteArray ack(1, XB::kAck), nak(1, XB::kNak);
        // The number of the block in a write, or 0 for the EOT, or -1 for nothing.
        const auto sent = [](const QByteArray& w) {
            return w.isEmpty() ? -1 : w[0] == XB::kEot ? 0 : int(quint8(w[1]));
        };
        const auto next = [&](int n) { return n < blocks ? n + 1 : 0; };
        sender.begin(0);
        ASSERT_EQ(sent(sender.receive(nak, 10)), 1);
        ASSERT_EQ(sent(sender.receive(ack, 20)), 2);   // a round trip of 10 ms
        ASSERT_EQ(sent(sender.receive(nak, 30)), 2);   // the receiver's time-out
        EXPECT_EQ(sent(sender.receive(ack, 40)), -1);  // the late first copy
        EXPECT_EQ(sent(sender.receive(ack, 500)), -1); // the second copy
        const qint64 quiet = 500 + kDuplicateQuietMs + 2 * 10;
        EXPECT_EQ(sender.deadline(), quiet);
        EXPECT_EQ(sent(sender.tick(quiet - 1)), -1);
        EXPECT_EQ(sent(sender.tick(quiet)), next(2));
        if (blocks > 2) {
            EXPECT_EQ(sent(sender.receive(ack, quiet + 10)), 4);
            EXPECT_EQ(sent(sender.receive(ack, quiet + 20)), 0);
        }
        EXPECT_EQ(sender.progress().blocks, blocks);
        EXPECT_FALSE(sender.isOver()) << "the end is not confirmed yet";
        EXPECT_EQ(sent(sender.receive(ack, quiet + 30)), -1);
        EXPECT_TRUE(sender.isOver());
    }
}
