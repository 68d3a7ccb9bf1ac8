// Send rate: how many commands per second the program gets out in the Periodic mode
// with period 0, and from the command list window in Auto with pauses of 0, against a
// pseudo-terminal device that reads everything; and how long "Send File..." takes for a
// file of just under 1 MB, with the sent-commands window closed and open. Prints the
// figures and the limit of the timer that paces each path.
#include "../tests/gui/CmdListKit.h"
#include "core/FileSender.h"
#include "PtyDevice.h"
#include "session/Session.h"
#include "transmit/SentLogControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSeconds = 5;

// Lets the program run while the device reads what it is sent.
void runFor(PtyDevice& dev, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        dev.drain();
    }
}

double periodicRate(PtyDevice& dev) {
    RunningApp app;
    if (!connectTo(app, dev.portPath()))
        return -1;
    WindowControls& ui = app.ui();
    ui.MainStrCmd->setText(QStringLiteral("PING"));
    ui.PeriodTX->setText(QStringLiteral("0"));
    ui.RBPeriod->click();
    runFor(dev, 300);
    const int before = app.form().session().txPackets();
    runFor(dev, kSeconds * 1000);
    const int sent = app.form().session().txPackets() - before;
    ui.RBManual->click();
    return double(sent) / kSeconds;
}

double cmdListRate(PtyDevice& dev) {
    RunningApp app;
    if (!connectTo(app, dev.portPath()))
        return -1;
    CmdListWindow w(app);
    w.open();
    w.find<QRadioButton>(QStringLiteral("RBModeAuto"))->click();
    for (int row = 1; row <= 32; ++row) {
        if (!w.enable(row)->isChecked())
            w.enable(row)->click();
        CmdListWindow::enter(w.pause(row), QStringLiteral("0"));
        CmdListWindow::enter(w.cmd(row), QStringLiteral("READ%1").arg(row));
    }
    w.box(QStringLiteral("isRound"))->click(); // cyclic, so the run goes on
    const int before = app.form().session().txPackets();
    w.press();
    runFor(dev, kSeconds * 1000);
    const int sent = app.form().session().txPackets() - before;
    w.press();
    return double(sent) / kSeconds;
}

// Seconds from the click on "Send File..." until the device has every byte of the file;
// negative when the bytes that arrived are not the file's.
double fileSendSeconds(PtyDevice& dev, bool sentWindowOpen) {
    RunningApp app;
    if (!connectTo(app, dev.portPath()))
        return -1;
    if (sentWindowOpen)
        app.find<QPushButton>("CSLbt")->click();
    QByteArray file(FileSender::MaxFileSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < file.size(); ++i)
        file[i] = char((i * 7 + i / 256) & 0xFF);
    app.modal->fileToOpen = writeFile(app, QStringLiteral("send.bin"), file);
    dev.drain();
    QByteArray got;
    QElapsedTimer t;
    t.start();
    app.find<QPushButton>("Button49")->click();
    while (got.size() < file.size() && t.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        got += dev.drain();
    }
    const double seconds = t.elapsed() / 1000.0;
    return got == file ? seconds : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    PtyDevice dev(QStringLiteral("/tmp/ttSR%1").arg(::getpid() % 10000));
    std::vector<double> periodic;
    std::vector<double> cmdlist;
    std::vector<double> fileClosed;
    std::vector<double> fileOpen;
    // "filesend" as the second argument times the file only (for a profiler).
    const bool fileOnly = argc > 2 && qstrcmp(argv[2], "filesend") == 0;
    for (int i = 0; i < runs; ++i) {
        if (!fileOnly) {
            periodic.push_back(periodicRate(dev));
            cmdlist.push_back(cmdListRate(dev));
        }
        fileClosed.push_back(fileSendSeconds(dev, false));
        fileOpen.push_back(fileSendSeconds(dev, true));
    }
    if (!fileOnly) {
        std::printf("send rate, Periodic with period 0: %.0f commands/s (its timer allows at most "
                    "1000/s)\n",
                    median(periodic));
        std::printf(
            "send rate, command list Auto with pauses 0: %.0f commands/s (its 5 ms step allows "
            "at most 200/s)\n",
            median(cmdlist));
    }
    std::printf("file send, 1 MB: %.2f s with the sent-commands window closed, %.2f s with it open "
                "(negative: the device did not get the file)\n",
                median(fileClosed), median(fileOpen));
    return 0;
}
