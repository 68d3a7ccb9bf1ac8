/*
 * Drives a file send through the main window as a user would: the path is handed to the modal stub
 * as the file dialog's answer, the send button is clicked, and the bytes are read back from a
 * pseudo-terminal device. SendApp bundles the running program, the device and the two controls
 * every test watches, and idle() is the shared end condition. Tests either stop TimerSendFile and
 * call its slot one tick at a time, or let the program run its own event loop through runUntil
 * while the device is read. The expected progress captions give bytes sent, then bytes left.
 */
#include "core/FileSender.h"
#include "OpenPortKit.h"
#include "serial/SerialLink.h"
#include "session/Session.h"
#include "transmit/FileSendControl.h"
#include "transmit/SentCommandsWindow.h"
#include "transmit/SentLogControl.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>

#include "ui/LogView.h"
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Each byte depends on its position, so a dropped, doubled or reordered chunk shows up in a byte
// comparison; for example i=1 gives 7 and i=256 gives (1792+1)&0xFF = 1.
QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF); // every byte value, no short period
    return bytes;
}

// Declared ahead because SendApp::receive calls it before its definition below.
bool runUntil(const std::function<bool()>& done, int timeoutMs);

// The program and a pseudo-terminal device built together, with the send button and its progress
// label looked up once; app is declared before dev, so it is constructed first.
struct SendApp {
    RunningApp app;
    PtyDevice dev{ptyLinkName("FS")};
    QPushButton* button;
    QLabel* progress;

    SendApp() {
        button = app.find<QPushButton>("Button49");
        progress = app.find<QLabel>("SendFileLavel");
        // Messages from start-up are dropped, so each test counts only the ones its own steps
        // produce.
        app.modal->messages.clear();
    }
    // The path is set as the dialog's answer before the click; an empty path stands for a
    // cancelled dialog, as problemsAtTheStart uses.
    void choose(const QString& path) {
        app.modal->fileToOpen = path;
        button->click();
    }
    // Both the caption and the stopped timer are checked, so a send that has reset one but not the
    // other is not taken as finished.
    bool idle() {
        return button->text() == "Send File..." && !app.timer("TimerSendFile").isActive();
    }
    // Reads what the device gets while the program runs its event loop undisturbed,
    // until it has `size` bytes.
    QByteArray receive(qsizetype size, int timeoutMs) {
        // Everything drained is kept, so the result can be longer than size by part of a chunk, or
        // shorter if the timeout comes first; callers compare sizes themselves.
        QByteArray got;
        runUntil(
            [&] {
                got += dev.drain();
                return got.size() >= size;
            },
            timeoutMs);
        return got;
    }
};

// Polls every few milliseconds from inside a running event loop, so that the
// program's 1 ms timer ticks at its own pace.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    // done() is first called after 5 ms; on a timeout the result is the last value it returned,
    // which is false.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    bool reached = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        reached = done();
        if (reached)
            loop.quit();
    });
    // The timeout uses the loop as its context, so once runUntil returns and the loop is destroyed
    // the pending single shot is dropped.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return reached;
}

} // namespace

class TestFileSend : public QObject {
    Q_OBJECT
private slots:
    void smallFileGoesOutInChunksWithProgress();
    void largestFileIsSentByteExactAndOneMoreIsRefused();
    void emptyFileEndsAtTheNextTick();
    void stopByTheButtonOrByClosingThePort();
    void aVanishedDeviceEndsTheSendWithAWord();
    void problemsAtTheStart();
    void nextChunkWaitsUntilThePortHasTakenTheLast();
    void chunksFollowAsSoonAsThePortHasRoom();
};

void TestFileSend::smallFileGoesOutInChunksWithProgress() {
    SendApp t;
    QVERIFY(connectTo(t.app, t.dev));
    MainWindow& form = t.app.form();
    t.app.find<QPushButton>("CSLbt")->click();
    t.app.windows->dataSendLog()->ChMode->click(); // "Show send mode"
    QVERIFY(t.app.find<QRadioButton>("RBASCII")->isChecked());

    const QByteArray file = "Hello" + pattern(125);
    const QString path = writeFile(t.app, "130.bin", file);
    t.choose(path);
    QCOMPARE(t.button->text(), QStringLiteral("Stop send file"));
    QCOMPARE(t.app.find<QPlainTextEdit>("FileNameMemo")->toPlainText(), path);
    // Stopping the timer after the choice keeps the send running but hands its pace to the
    // explicit calls in the loop.
    t.app.timer("TimerSendFile").stop(); // the ticks are driven one by one below

    // 130 bytes go as 0..63, 64..127 and 128..129, so the captions read 64 66, 128 2 and 130 0.
    const struct {
        QString progress;
        qsizetype from, count;
    } chunks[] = {
        {"SendFile: 64 66", 0, 64}, {"SendFile: 128 2", 64, 64}, {"SendFile: 130 0", 128, 2}};
    for (const auto& c : chunks) {
        partOf<FileSendControl>(form).TimerSendFileTimer();
        QCOMPARE(t.progress->text(), c.progress);
        QCOMPARE(t.dev.read(int(c.count)), file.mid(c.from, c.count));
        QCOMPARE(t.button->text(), QStringLiteral("Stop send file"));
    }
    // A fourth tick finds nothing left; only then does the send end, so the button keeps its stop
    // caption through the last chunk.
    partOf<FileSendControl>(form).TimerSendFileTimer();
    QVERIFY(t.idle());
    QCOMPARE(form.session().txPackets(), 3);
    // File chunks are not recorded in the command history.
    QVERIFY(t.app.stores().history.entries().isEmpty());
    QVERIFY(!form.sendBusy());

    // "Hello" in hex, which both the main log and the first sent-commands line begin with.
    const QString hello = "48 65 6C 6C 6F ";
    QVERIFY(waitUntil(
        [&] { return t.app.find<LogView>("MainWindow")->toPlainText().startsWith(hello); }));
    // The sent-commands window shows its lines at the next frame.
    const auto sentLines = [&] {
        return t.app.windows->dataSendLog()->WindowLog->toPlainText().split('\n');
    };
    QVERIFY(waitUntil([&] { return sentLines().size() >= 3; }));
    const QStringList sent = sentLines();
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent[0].startsWith("[H] " + hello));
}

void TestFileSend::largestFileIsSentByteExactAndOneMoreIsRefused() {
    SendApp t;
    QVERIFY(connectTo(t.app, t.dev));

    t.choose(writeFile(t.app, "too-large.bin", pattern(FileSender::BufferSize)));
    QCOMPARE(t.app.modal->messages, QStringList{"Large file! Max size 1MB."});
    QVERIFY(t.idle());

    const QByteArray largest = pattern(FileSender::MaxFileSize);
    t.choose(writeFile(t.app, "largest.bin", largest));
    QCOMPARE(t.button->text(), QStringLiteral("Stop send file"));
    // Four minutes are allowed, since about a megabyte passes through the pseudo-terminal at the
    // program's own pace.
    const QByteArray got = t.receive(largest.size(), 240000);
    QCOMPARE(got.size(), largest.size());
    QVERIFY(got == largest);
    QVERIFY(waitUntil([&] { return t.idle(); }));
    // All MaxFileSize bytes sent, 1048574, and none left.
    QCOMPARE(t.progress->text(), QStringLiteral("SendFile: 1048574 0"));
    // Still only the refusal: the successful send adds no message.
    QCOMPARE(t.app.modal->messages.size(), 1);
}

// An empty file still starts a send, which ends at the next tick without a packet; its closing
// caption has a different form from the per-chunk one.
void TestFileSend::emptyFileEndsAtTheNextTick() {
    SendApp t;
    QVERIFY(connectTo(t.app, t.dev));
    t.choose(writeFile(t.app, "empty.bin", {}));
    QCOMPARE(t.button->text(), QStringLiteral("Stop send file"));
    QVERIFY(waitUntil([&] { return t.idle(); }));
    QCOMPARE(t.app.form().session().txPackets(), 0);
    QVERIFY(t.dev.read(1, 50).isEmpty());
    QCOMPARE(t.progress->text(), QStringLiteral("SendFile 0 0 "));
}

// The same file is sent twice, stopped first by the send button and then by disconnecting, each
// time after at least 640 bytes have arrived.
void TestFileSend::stopByTheButtonOrByClosingThePort() {
    SendApp t;
    QVERIFY(connectTo(t.app, t.dev));
    const QByteArray file = pattern(256 * 1024);
    const QString path = writeFile(t.app, "big.bin", file);

    for (bool byButton : {true, false}) {
        t.choose(path);
        QByteArray got = t.receive(640, 10000);
        // The second round starts again from the file's first byte.
        QCOMPARE(got, file.left(got.size()));
        if (byButton)
            t.button->click();
        else
            t.app.find<QPushButton>("BTConnect")->click(); // "Disconnect"
        QVERIFY(t.idle());
        QVERIFY(t.button->isEnabled()); // ready for the next file
        // The packet count holding still over 50 ms shows that no tick keeps sending after the
        // stop.
        const int packets = t.app.form().session().txPackets();
        QTest::qWait(50);
        QCOMPARE(t.app.form().session().txPackets(), packets);
        // Leftover bytes are discarded so the next round's comparison starts clean.
        t.dev.drain();
    }
    QVERIFY(!t.app.form().portIsOpen());
    // Together the two rounds sent fewer chunks than one whole 256 KiB file needs, so neither ran
    // to its end.
    QVERIFY(t.app.form().session().txPackets() < file.size() / FileSender::ChunkSize);
}

void TestFileSend::aVanishedDeviceEndsTheSendWithAWord() {
    SendApp t;
    QVERIFY(connectTo(t.app, t.dev));
    const QString path = writeFile(t.app, "big.bin", pattern(256 * 1024));
    t.choose(path);
    QVERIFY(t.receive(640, 10000).size() >= 640);
    // The send must end within three seconds; the caption keeps its progress prefix and adds the
    // reason.
    t.dev.unplug();
    QVERIFY(runUntil([&] { return t.idle(); }, 3000));
    QVERIFY2(t.progress->text().startsWith(QStringLiteral("SendFile: ")) &&
                 t.progress->text().contains(QStringLiteral(" - stopped: the device is gone")),
             qPrintable(t.progress->text()));
}

void TestFileSend::problemsAtTheStart() {
    SendApp t;
    const QString path = writeFile(t.app, "some.bin", "abc");
    t.choose(path); // the port is closed
    // With the port closed, the choice brings up TOpenPortError and no send starts.
    QCOMPARE(t.app.modal->dialogsRun, QStringList{"TOpenPortError"});
    QVERIFY(t.idle());

    QVERIFY(connectTo(t.app, t.dev));
    t.choose(t.app.dir.filePath("missing.bin"));
    // A missing file gives one message naming the error, while its path stays in FileNameMemo.
    QCOMPARE(t.app.modal->messages.size(), 1);
    QVERIFY(t.app.modal->messages.first().contains("No such file", Qt::CaseInsensitive));
    QCOMPARE(t.app.find<QPlainTextEdit>("FileNameMemo")->toPlainText(),
             t.app.dir.filePath("missing.bin"));
    QVERIFY(t.idle());

    // A cancelled dialog adds no message and sends no packet.
    t.app.modal->fileToOpen.clear(); // the user cancels the file dialog
    t.button->click();
    QVERIFY(t.idle());
    QCOMPARE(t.app.modal->messages.size(), 1);
    QCOMPARE(t.app.form().session().txPackets(), 0);
}

// The next chunk is not queued before the device has taken the last one.
void TestFileSend::nextChunkWaitsUntilThePortHasTakenTheLast() {
    SendApp t;
    QVERIFY(connectTo(t.app, t.dev));
    t.choose(writeFile(t.app, "slow.bin", pattern(200 * 1024)));
    // The device is not read here, so the port's write queue fills; once bytes wait in it, the
    // caption must not change for 200 ms, meaning no chunk was queued on top.
    QVERIFY(runUntil([&] { return t.app.form().session().bytesToWrite() > 0; }, 30000));
    const QString stalled = t.progress->text();
    QTest::qWait(200);
    QCOMPARE(t.progress->text(), stalled);
    QCOMPARE(t.button->text(), QStringLiteral("Stop send file"));

    // Draining in every poll lets the queue empty, so the send resumes and finishes: 200 × 1024 =
    // 204800 bytes sent, none left.
    QVERIFY(runUntil(
        [&] {
            t.dev.drain();
            return t.idle();
        },
        60000));
    QCOMPARE(t.progress->text(), QStringLiteral("SendFile: 204800 0"));
}

// The 1 ms tick is no longer what paces a file: with it stopped, the chunks still follow one
// another whenever the port has room, one send and one log line each.
void TestFileSend::chunksFollowAsSoonAsThePortHasRoom() {
    SendApp t;
    QVERIFY(connectTo(t.app, t.dev));
    const QByteArray file = pattern(64 * 1024 + 5);
    t.choose(writeFile(t.app, "fast.bin", file));
    // With the timer stopped, the whole file must still arrive.
    t.app.timer("TimerSendFile").stop();
    QCOMPARE(t.receive(file.size(), 30000), file);
    QVERIFY(runUntil([&] { return t.idle(); }, 5000));
    QCOMPARE(t.progress->text(), QStringLiteral("SendFile: 65541 0"));
    // 65541 bytes are 1024 chunks of 64 and one of 5, hence 1025 packets.
    QCOMPARE(t.app.form().session().txPackets(), 1025);
}

QTEST_MAIN(TestFileSend)
#include "tst_filesend.moc"
