// File transfers from the context menu of "Send File...": lrzsz plays the device on the
// port's other side, the user picks the entry with the keyboard, answers the file and folder
// questions through the scripted dialogs, and stops with the button.
#include "LinePeer.h"
#include "OpenPortKit.h"
#include "TransferKit.h"
#include "ui/LogView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <fcntl.h>

#include <algorithm>
#include <memory>

namespace {

using TransferKit::randomBytes;

struct TransferApp {
    RunningApp app;
    PtyDevice dev{ptyLinkName("TR")};
    QPushButton* button = app.find<QPushButton>("Button49");
    QLabel* progress = app.find<QLabel>("SendFileLavel");

    // The first start's own messages (a fresh working directory) are not the transfer's.
    TransferApp() { app.modal->messages.clear(); }

    // lrzsz reads the device's side as its terminal, which must block for it.
    int deviceSide() {
        ::fcntl(dev.masterFd(), F_SETFL, ::fcntl(dev.masterFd(), F_GETFL) & ~O_NONBLOCK);
        return dev.masterFd();
    }
    // Opens the button's context menu as the menu key does and takes the entry with Return.
    bool choose(const char* entryName) {
        auto* entry = button->findChild<QAction*>(QString::fromLatin1(entryName));
        if (!entry || !entry->isEnabled())
            return false;
        auto shown = std::make_shared<bool>(false);
        QTimer::singleShot(0, [shown, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *shown = true;
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        button->setFocus();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                  button->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(button, &menuKey);
        return *shown;
    }
    QString log() { return app.find<LogView>("MainWindow")->toPlainText(); }
    bool idle() { return button->text() == QStringLiteral("Send File..."); }
};

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void theMenuOffersEachTransfer();
    void receivedWithYmodemIntoTheChosenFolder();
    void anExistingFileIsAskedAboutOnceTheSenderIsDone();
    void zmodemShowsTheBytesItKnows();
    void theButtonStopsASend();
};

void TestTransfer::theMenuOffersEachTransfer() {
    TransferApp t;
    QStringList entries;
    for (QAction* a : t.button->actions())
        if (!a->isSeparator())
            entries << a->objectName() + "=" + a->text();
    QCOMPARE(
        entries,
        QStringList({"SendXmodem=Send with XMODEM...", "SendXmodem1K=Send with XMODEM-1K...",
                     "SendYmodem=Send with YMODEM...", "SendZmodem=Send with ZMODEM...",
                     "ReceiveXmodem=Receive with XMODEM...", "ReceiveYmodem=Receive with YMODEM...",
                     "ReceiveZmodem=Receive with ZMODEM..."}));
    // With no port open the entry asks for one and nothing else.
    QVERIFY(t.choose("SendYmodem"));
    QVERIFY(t.app.modal->openFileStarts.isEmpty());
    QVERIFY(t.idle());
}

void TestTransfer::receivedWithYmodemIntoTheChosenFolder() {
    if (!LinePeer::installed("sb"))
        QSKIP("sb not installed (Debian's lrzsz)");
    TransferApp t;
    QVERIFY(connectTo(t.app, t.dev));
    QTemporaryDir src;
    const QByteArray file = randomBytes(200000);
    QVERIFY(writeFile(src.filePath("fw.bin"), file));
    const QString folder = t.app.dir.filePath("in");
    QVERIFY(QDir().mkpath(folder));
    t.app.modal->folderToChoose = folder;

    LinePeer peer("sb", {"-k", "fw.bin"}, src.path(), t.deviceSide());
    QVERIFY(t.choose("ReceiveYmodem"));
    QCOMPARE(t.button->text(), QStringLiteral("Stop send file"));
    QVERIFY(waitUntil([&] { return t.idle(); }, 60000));
    QCOMPARE(peer.wait(10000), std::optional<int>(0));
    QVERIFY(readFile(folder + "/fw.bin") == file);
    QVERIFY(!QFile::exists(folder + "/fw.bin.part"));
    QCOMPARE(t.progress->text(), QStringLiteral("YMODEM receive: done"));
    QVERIFY2(t.app.modal->messages.isEmpty(), qPrintable(t.app.modal->messages.join('\n')));
    QVERIFY(waitUntil([&] { return t.log().contains("[transfer] Finished: 200000 bytes"); }));
    const QString log = t.log();
    QVERIFY2(log.contains("[transfer] Started: YMODEM"), qPrintable(log));
    QVERIFY2(log.contains("[transfer] Saved " + folder + "/fw.bin"), qPrintable(log));
}

// The question whether a received file may replace one of its name waits until the sender
// is done: asked in the middle of the transfer, it would hold the port's reads while the
// user thinks, and the sender would wait for its answer in vain. "Keep both" keeps it beside.
void TestTransfer::anExistingFileIsAskedAboutOnceTheSenderIsDone() {
    if (!LinePeer::installed("sb"))
        QSKIP("sb not installed (Debian's lrzsz)");
    TransferApp t;
    QVERIFY(connectTo(t.app, t.dev));
    QTemporaryDir src;
    const QByteArray first = randomBytes(30000);
    const QByteArray second = randomBytes(40000);
    QVERIFY(writeFile(src.filePath("fw.bin"), first));
    QVERIFY(writeFile(src.filePath("env.txt"), second));
    const QString folder = t.app.dir.filePath("in");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/fw.bin", "mine"));
    t.app.modal->folderToChoose = folder;
    t.app.modal->answers = {false}; // Keep both

    LinePeer peer("sb", {"-k", "fw.bin", "env.txt"}, src.path(), t.deviceSide());
    std::optional<int> senderEnd;
    bool secondSaved = false;
    t.app.modal->onQuestion = [&](const QString&) {
        // The sender had the answer to its last block and ended on its own.
        senderEnd = peer.wait(10000);
        secondSaved = readFile(folder + "/env.txt") == second;
    };
    QVERIFY(t.choose("ReceiveYmodem"));
    QVERIFY(waitUntil([&] { return t.idle(); }, 60000));
    QCOMPARE(t.app.modal->questions,
             QStringList{folder + "/fw.bin exists already. Replace it with the received file?"});
    QCOMPARE(senderEnd, std::optional<int>(0));
    QVERIFY(secondSaved);
    QCOMPARE(readFile(folder + "/fw.bin"), QByteArray("mine"));
    QVERIFY(readFile(folder + "/fw.bin.1") == first);
    QVERIFY(!QFile::exists(folder + "/fw.bin.part"));
    QCOMPARE(t.progress->text(), QStringLiteral("YMODEM receive: done"));
    QVERIFY2(t.app.modal->messages.isEmpty(), qPrintable(t.app.modal->messages.join('\n')));
    QVERIFY(
        waitUntil([&] { return t.log().contains("[transfer] Saved " + folder + "/fw.bin.1"); }));
}

// lrzsz tells no blocks nor retries: ZMODEM's progress is the bytes that crossed the line and
// the file's size, each said for what it is.
void TestTransfer::zmodemShowsTheBytesItKnows() {
    if (!LinePeer::installed("rz") || !LinePeer::installed("sz"))
        QSKIP("rz not installed (Debian's lrzsz)");
    TransferApp t;
    QVERIFY(connectTo(t.app, t.dev));
    QTemporaryDir sink;
    const QByteArray file = randomBytes(1024 * 1024);
    t.app.modal->fileToOpen = writeFile(t.app, "big.bin", file);
    LinePeer peer("rz", {}, sink.path(), t.deviceSide());
    QStringList shown;
    QVERIFY(t.choose("SendZmodem"));
    QVERIFY(waitUntil(
        [&] {
            if (shown.isEmpty() || shown.last() != t.progress->text())
                shown << t.progress->text();
            return t.idle();
        },
        60000));
    QCOMPARE(peer.wait(10000), std::optional<int>(0));
    QVERIFY(readFile(sink.filePath("big.bin")) == file);
    QCOMPARE(shown.last(), QStringLiteral("ZMODEM send: done"));
    const QRegularExpression progress(
        QStringLiteral(R"(^ZMODEM send: \d+ bytes on the line, files of 1048576 bytes$)"));
    QVERIFY2(std::any_of(shown.begin(), shown.end(),
                         [&](const QString& s) { return progress.match(s).hasMatch(); }),
             qPrintable(shown.join('\n')));
    QVERIFY2(!shown.join('\n').contains("blocks"), qPrintable(shown.join('\n')));
}

void TestTransfer::theButtonStopsASend() {
    if (!LinePeer::installed("rx"))
        QSKIP("rx not installed (Debian's lrzsz)");
    TransferApp t;
    QVERIFY(connectTo(t.app, t.dev));
    QTemporaryDir sink;
    t.app.modal->fileToOpen = writeFile(t.app, "big.bin", randomBytes(1024 * 1024));
    LinePeer peer("rx", {"-c", "out"}, sink.path(), t.deviceSide());
    QVERIFY(t.choose("SendXmodem1K"));
    QVERIFY(waitUntil([&] { return t.progress->text().contains("blocks 20 "); }, 30000));
    QTest::mouseClick(t.button, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return t.idle(); }));
    QCOMPARE(t.progress->text(), QStringLiteral("XMODEM-1K send: failed"));
    QVERIFY2(t.app.modal->messages.isEmpty(), "the user's own stop needs no message");
    QVERIFY(waitUntil([&] { return t.log().contains("[transfer] Failed: stopped by the user"); }));
    // The other side was told, and the port goes on as before.
    const std::optional<int> exit = peer.wait(20000);
    QVERIFY(exit.has_value());
    QVERIFY(*exit != 0);
    QVERIFY(t.app.form().portIsOpen());
}

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
