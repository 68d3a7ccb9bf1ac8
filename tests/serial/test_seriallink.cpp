#include "PortServer.h"
#include "PtyDevice.h"
#include "serial/LineSettings.h"
#include "serial/OpenFailure.h"
#include "serial/SerialLink.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

LineSettings settingsFor(const PtyDevice& dev, int baud = 115200, int stopIndex = 0, int bits = 8) {
    LineSettings s;
    s.devicePath = dev.portPath();
    s.baudRate = baud;
    s.stopBitsIndex = stopIndex;
    s.dataBits = bits;
    return s;
}

bool waitFor(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(LineSettings, ChecksTheRequest) {
    struct Case {
        LineRequest req;
        LineProblem problem;
        QString path;
        int baud;
        bool tooLong;
    } cases[] = {
        {{"ttyUSB0", "115200", "8", 0}, LineProblem::None, "/dev/ttyUSB0", 115200, false},
        {{"/tmp/ttT07", "250000", "7", 2}, LineProblem::None, "/tmp/ttT07", 250000, false},
        {{"", "9600", "8", 0}, LineProblem::NoPort, "", 9600, false},
        {{"ttyS0", "12345678", "8", 0}, LineProblem::None, "/dev/ttyS0", 1200, true},
        {{"ttyS0", "1843200", "8", 0}, LineProblem::None, "/dev/ttyS0", 1843200, false},
        {{"ttyS0", "", "8", 0}, LineProblem::BadBaudRate, "/dev/ttyS0", 0, false},
        {{"ttyS0", "96x0", "8", 0}, LineProblem::BadBaudRate, "/dev/ttyS0", 0, false},
        {{"ttyS0", "0", "8", 0}, LineProblem::BadBaudRate, "/dev/ttyS0", 0, false},
        {{"", "", "8", 0}, LineProblem::NoPort, "", 0, false},
    };
    for (const Case& c : cases) {
        const LineCheck check = checkLineRequest(c.req);
        EXPECT_EQ(check.problem, c.problem)
            << c.req.portText.toStdString() << " " << c.req.baudText.toStdString();
        EXPECT_EQ(check.settings.devicePath, c.path);
        if (c.problem == LineProblem::None) {
            EXPECT_EQ(check.settings.baudRate, c.baud);
        }
        EXPECT_EQ(check.baudTooLong, c.tooLong);
    }
}

TEST(SerialLink, OpensWithTheLineSettingsTheDeviceSees) {
    PtyDevice dev;
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev, 250000, 2, 8))) << link.errorText().toStdString();
    EXPECT_EQ(dev.baudRate(), 250000);
    EXPECT_EQ(dev.stopBits(), 2);
    ASSERT_TRUE(link.open(settingsFor(dev, 9600, 1, 8)));
    EXPECT_EQ(dev.baudRate(), 9600);
    EXPECT_EQ(dev.stopBits(), 2); // "1,5" is the two-stop flag of the line
    ASSERT_TRUE(link.open(settingsFor(dev, 9600, 0, 8)));
    EXPECT_EQ(dev.stopBits(), 1);
}

// Rates outside the usual list are set exactly through the kernel's arbitrary-rate
// interface, and the device side has that very rate.
TEST(SerialLink, SetsAnyRateExactly) {
    PtyDevice dev;
    SerialLink link;
    for (int baud : {74880, 250000, 1000000, 1500000, 2000000, 3000000, 4000000, 12000000}) {
        ASSERT_TRUE(link.open(settingsFor(dev, baud)))
            << baud << " " << link.errorText().toStdString();
        EXPECT_EQ(dev.baudRate(), baud);
    }
}

// Each parity and flow control as the termios flags the device side gets. A
// pseudo-terminal's driver clears PARENB whatever it is given, so that one bit is read
// from what the link wrote; the rest from where the kernel keeps it.
TEST(SerialLink, OpensWithTheParityAndFlowControlAsked) {
    struct Case {
        Parity parity;
        FlowControl flow;
        unsigned cflag; // of PARENB, PARODD, CMSPAR, CRTSCTS
        unsigned iflag; // of IXON, IXOFF
    };
    const Case cases[] = {
        {Parity::None, FlowControl::None, 0, 0},
        {Parity::Even, FlowControl::None, PARENB, 0},
        {Parity::Odd, FlowControl::None, PARENB | PARODD, 0},
        {Parity::Mark, FlowControl::None, PARENB | PARODD | CMSPAR, 0},
        {Parity::Space, FlowControl::None, PARENB | CMSPAR, 0},
        {Parity::None, FlowControl::RtsCts, CRTSCTS, 0},
        {Parity::Even, FlowControl::XonXoff, PARENB, IXON | IXOFF},
        {Parity::None, FlowControl::None, 0, 0}, // and back: nothing of the last one stays
    };
    constexpr unsigned kC = PARENB | PARODD | CMSPAR | CRTSCTS;
    PtyDevice dev;
    SerialLink link;
    for (const Case& c : cases) {
        LineSettings s = settingsFor(dev, 9600);
        s.parity = c.parity;
        s.flow = c.flow;
        const std::string name = frameFormatText(s).toStdString();
        ASSERT_TRUE(link.open(s)) << name << " " << link.errorText().toStdString();
        EXPECT_EQ(dev.controlFlags() & kC & ~unsigned(PARENB), c.cflag & ~unsigned(PARENB)) << name;
        EXPECT_EQ(dev.inputFlags() & (IXON | IXOFF), c.iflag) << name;
        EXPECT_EQ(link.frameFlagsWritten().cflag, c.cflag) << name;
        // Bytes with a parity or framing error come through as they came, not as zeros
        // and not dropped: no input check, no marking.
        EXPECT_EQ(dev.inputFlags() & (INPCK | IGNPAR | PARMRK | ISTRIP), 0u) << name;
    }
}

// A pseudo-terminal counts no line errors; the link says so instead of showing zeros.
TEST(SerialLink, SaysWhyItCannotCountLineErrors) {
    PtyDevice dev;
    SerialLink link;
    EXPECT_FALSE(link.lineErrors());
    ASSERT_TRUE(link.open(settingsFor(dev)));
    EXPECT_FALSE(link.lineErrors());
    EXPECT_EQ(link.lineErrorRefusal(),
              QStringLiteral("a pseudo-terminal has no line to count errors on"));
}

TEST(SerialLink, WritesAndReadsBytesUnchanged) {
    PtyDevice dev;
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev)));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(link.write(all), 256);
    EXPECT_EQ(dev.read(256), all);

    ASSERT_TRUE(dev.write(all));
    QByteArray got;
    ASSERT_TRUE(waitFor([&] {
        got += link.read(4096);
        return got.size() >= 256;
    }));
    EXPECT_EQ(got, all);
}

// Bytes are read as they come, whether or not anybody takes them: each read waits with
// its age, a longer read can be taken in parts, and a purge drops what waits.
TEST(SerialLink, ReadsWaitApartWithTheirAge) {
    PtyDevice dev;
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev)));
    // Waits without handling events, as the window's thread while it paints.
    const auto sleepUntilWaiting = [&](qint64 bytes) {
        QElapsedTimer t;
        t.start();
        while (link.bytesAvailable() < bytes && t.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return link.bytesAvailable() == bytes;
    };
    ASSERT_TRUE(dev.write("first"));
    ASSERT_TRUE(sleepUntilWaiting(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    ASSERT_TRUE(dev.write("second"));
    ASSERT_TRUE(sleepUntilWaiting(11));
    const DeviceLink::Arrival first = link.readArrival(3);
    EXPECT_EQ(first.bytes, QByteArray("fir"));
    EXPECT_EQ(link.readArrival(100).bytes, QByteArray("st"));
    const DeviceLink::Arrival second = link.readArrival(100);
    EXPECT_EQ(second.bytes, QByteArray("second"));
    EXPECT_GE(first.ageNs - second.ageNs, 40'000'000);
    EXPECT_GE(second.ageNs, 0);
    EXPECT_TRUE(link.readArrival(100).bytes.isEmpty());

    ASSERT_TRUE(dev.write("stale"));
    ASSERT_TRUE(sleepUntilWaiting(5));
    link.purge();
    EXPECT_EQ(link.bytesAvailable(), 0);
    ASSERT_TRUE(dev.write("fresh"));
    ASSERT_TRUE(sleepUntilWaiting(5));
    EXPECT_EQ(link.read(100), QByteArray("fresh"));
}

// While every read is to be reported at once (a transfer's answers), a read that came while
// reads were being collected is not left unreported when the collecting stops, and each
// later read notifies on its own.
TEST(SerialLink, PromptDeliveryLeavesNoReadUnreported) {
    PtyDevice dev;
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev)));
    int notices = 0;
    QObject::connect(&link, &DeviceLink::readyRead, [&] { ++notices; });
    const auto received = [&](const QByteArray& bytes) {
        QByteArray got;
        const bool all = waitFor([&] {
            got += link.read(100);
            return got.size() >= bytes.size();
        });
        return all && got == bytes;
    };
    ASSERT_TRUE(dev.write("A"));
    ASSERT_TRUE(waitFor([&] { return notices == 1; }));
    ASSERT_TRUE(received("A")); // the link now collects what follows on its timer
    ASSERT_TRUE(dev.write("B"));
    // No event is handled meanwhile: the collecting timer cannot have fired.
    QElapsedTimer t;
    t.start();
    while (link.bytesAvailable() < 1 && t.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(link.bytesAvailable(), 1);
    const int before = notices;
    link.setPromptDelivery(true);
    EXPECT_TRUE(waitFor([&] { return notices > before; }, 3000)) << "B waits unreported";
    EXPECT_TRUE(received("B"));
    for (const char* next : {"C", "D"}) {
        SCOPED_TRACE(next);
        const int was = notices;
        ASSERT_TRUE(dev.write(next));
        EXPECT_TRUE(waitFor([&] { return notices > was; }, 3000));
        EXPECT_TRUE(received(next));
    }
}

// A pseudo-terminal has no modem lines: DTR and RTS are refused with the reason, the input
// lines are not known, and the port goes on working; a break it takes (as a no-op).
TEST(SerialLink, APseudoTerminalRefusesTheLinesAndKeepsWorking) {
    PtyDevice dev;
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev)));
    EXPECT_TRUE(link.lineControlRefusal().contains(QLatin1String("pseudo-terminal")))
        << link.lineControlRefusal().toStdString();
    QSignalSpy unsupported(&link, &DeviceLink::lineControlUnsupported);
    EXPECT_FALSE(link.setDataTerminalReady(true));
    EXPECT_FALSE(link.setRequestToSend(true));
    EXPECT_EQ(unsupported.count(), 0); // known since the open: nothing new to report
    EXPECT_EQ(link.modemLines(), std::nullopt);
    EXPECT_TRUE(link.sendBreak(20));
    QTest::qWait(40); // the break ends by itself
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.write("ok"), 2);
    EXPECT_EQ(dev.read(2), QByteArray("ok"));
    link.close();
    EXPECT_FALSE(link.sendBreak());
    EXPECT_FALSE(link.setDataTerminalReady(false));
}

// A device that does not take bytes as fast as they are written leaves them
// pending; bytesToWrite() is what tells.
TEST(SerialLink, BytesNotYetTakenByTheDeviceArePending) {
    PtyDevice dev;
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev)));
    EXPECT_EQ(link.bytesToWrite(), 0);
    const QByteArray block(256 * 1024, 'x');
    link.write(block);
    EXPECT_GT(link.bytesToWrite(), 0);

    qsizetype taken = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            taken += dev.drain().size();
            return taken == block.size();
        },
        10000));
    EXPECT_EQ(link.bytesToWrite(), 0);
}

// Waiting input is discarded; bytes the port has already handed over are not.
TEST(SerialLink, PurgeKeepsOutputAlreadyHandedOver) {
    PtyDevice dev;
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev)));
    ASSERT_TRUE(dev.write("stale input"));
    ASSERT_TRUE(waitFor([&] { return link.bytesAvailable() > 0; }));

    const QByteArray block(8000, 'y'); // more than the device side's line buffer holds
    link.write(block);
    ASSERT_TRUE(waitFor([&] { return link.bytesToWrite() == 0; }));
    link.purge();
    EXPECT_EQ(link.read(4096), QByteArray());

    QByteArray got;
    ASSERT_TRUE(waitFor([&] {
        got += dev.drain();
        return got.size() >= block.size();
    }));
    EXPECT_EQ(got, block);
}

// A send purges before it writes, and the previous command may still be on its way
// out: only input is discarded, so quick sends follow one another whole.
TEST(SerialLink, PurgeKeepsOutputStillQueued) {
    PtyDevice dev;
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev)));
    const QByteArray first(256 * 1024, 'a');
    link.write(first);
    ASSERT_GT(link.bytesToWrite(), 0);
    link.purge();
    link.write("next\r");

    QByteArray got;
    ASSERT_TRUE(waitFor(
        [&] {
            got += dev.drain();
            return got.size() >= first.size() + 5;
        },
        10000));
    EXPECT_EQ(got, first + "next\r");
}

TEST(SerialLink, SecondOpenerIsRefused) {
    PtyDevice dev;
    SerialLink first;
    SerialLink second;
    ASSERT_TRUE(first.open(settingsFor(dev)));
    EXPECT_FALSE(second.open(settingsFor(dev)));
    // The holder is named by the process id its lock file keeps.
    EXPECT_EQ(second.errorText().toStdString(),
              QStringLiteral("%1: in use by another program (process %2)")
                  .arg(dev.portPath())
                  .arg(::getpid())
                  .toStdString());
    first.close();
    EXPECT_TRUE(second.open(settingsFor(dev)));
}

// Exclusive while open, so another program cannot share the port without a word. An
// ordinary user's second open is refused; the superuser may still open it, and then the
// flag itself is read.
TEST(SerialLink, AnOpenPortIsExclusive) {
    PtyDevice dev;
    const auto exclusive = [&] {
        const int fd =
            ::open(dev.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        int flag = fd < 0 && errno == EBUSY ? 1 : -1;
        if (fd >= 0) {
            ::ioctl(fd, TIOCGEXCL, &flag);
            ::close(fd);
        }
        return flag;
    };
    SerialLink link;
    ASSERT_TRUE(link.open(settingsFor(dev)));
    EXPECT_EQ(exclusive(), 1);
    link.close();
    EXPECT_EQ(exclusive(), 0);
}

TEST(OpenFailure, NamesThePathAndTheReason) {
    const LinkError gone = describeOpenFailure(
        "/tmp/parvelo-gone", QSerialPort::DeviceNotFoundError, "No such file or directory");
    EXPECT_EQ(gone.text, "/tmp/parvelo-gone: no such device (is it plugged in?)");
    EXPECT_EQ(gone.kind, LinkError::Kind::NotFound);
    const LinkError null = describeOpenFailure("/dev/null", QSerialPort::UnsupportedOperationError,
                                               "Inappropriate ioctl for device");
    EXPECT_EQ(null.text, "/dev/null: not a serial device");
    EXPECT_EQ(null.kind, LinkError::Kind::NotSerialDevice);

    // No permission, seen by an ordinary user. No file mode stops the superuser, so as one
    // the check runs as nobody, on a device its group may use.
    PtyDevice dev;
    struct stat st {};
    ASSERT_EQ(::stat(dev.slavePath().toLocal8Bit().constData(), &st), 0);
    const group* g = ::getgrgid(st.st_gid);
    ASSERT_NE(g, nullptr);
    const auto describe = [&] {
        return describeOpenFailure(dev.slavePath(), QSerialPort::PermissionError,
                                   "Permission denied");
    };
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(dev.slavePath().toLocal8Bit().constData(), 0), 0);
        const LinkError denied = describe();
        ::chmod(dev.slavePath().toLocal8Bit().constData(), 0620);
        EXPECT_EQ(denied.kind, LinkError::Kind::PermissionDenied);
        const QString text = denied.text;
        EXPECT_EQ(text, QStringLiteral("%1: permission denied. Only its owner %2 may use it; ask "
                                       "the administrator to give the device a group such as "
                                       "dialout")
                            .arg(dev.slavePath(),
                                 QString::fromLocal8Bit(::getpwuid(st.st_uid)->pw_name)));
        return;
    }
    ASSERT_EQ(::chmod(dev.slavePath().toLocal8Bit().constData(), 0660), 0);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const QByteArray bytes = describe().text.toUtf8();
        const bool written =
            ::write(out[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    QByteArray bytes;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(QString::fromUtf8(bytes),
              QStringLiteral("%1: permission denied. Add your user to the group %2 (sudo usermod "
                             "-aG %2 $USER), then log in again")
                  .arg(dev.slavePath(), QString::fromLocal8Bit(g->gr_name)));
}

// A lock file whose program has ended, which this user cannot remove (another user's), is
// named with the way out; a live one names its holder.
TEST(OpenFailure, AStaleLockFileIsNamedWithTheWayOut) {
    PtyDevice dev;
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child); // its process id now names no process
    const QString lockPath =
        QStringLiteral("/var/lock/LCK..") +
        QFileInfo(dev.slavePath()).canonicalFilePath().mid(5).replace('/', '_');
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly)) << lockPath.toStdString();
    lock.write(QByteArray::number(child).rightJustified(10) + "\nother\nhost\n");
    lock.close();
    const LinkError blocked =
        describeOpenFailure(dev.slavePath(), QSerialPort::PermissionError, "Permission denied");
    QFile::remove(lockPath);
    EXPECT_EQ(blocked.kind, LinkError::Kind::Busy);
    const QString text = blocked.text;
    EXPECT_EQ(text, QStringLiteral("%1: blocked by the lock file %2, which process %3 of %4 left "
                                   "when it ended; remove it (sudo rm %2) and connect again")
                        .arg(dev.slavePath(), lockPath)
                        .arg(child)
                        .arg(QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)));
}

// The group to join only where joining it gives access; a new login where the user joined
// it already; the owner where no group may use the device.
TEST(OpenFailure, PermissionAdviceNamesWhatGivesAccess) {
    const QString join = QStringLiteral("/dev/ttyUSB0: permission denied. Add your user to the "
                                        "group dialout (sudo usermod -aG dialout $USER), then "
                                        "log in again");
    const QString relogin = QStringLiteral("/dev/ttyUSB0: permission denied. Your user is in the "
                                           "group dialout already, but this session is not yet: "
                                           "log out and in again");
    const auto ownerOnly = [](const char* owner) {
        return QStringLiteral("/dev/ttyUSB0: permission denied. Only its owner %1 may use it; ask "
                              "the administrator to give the device a group such as dialout")
            .arg(QLatin1String(owner));
    };
    const struct {
        DeviceAccess access;
        QString advice;
    } cases[] = {
        {{0020660, "root", "dialout", 20, false, false}, join},
        {{0020660, "root", "dialout", 20, true, false}, relogin},
        {{0020620, "alice", "tty", 5, false, false}, ownerOnly("alice")}, // group may only write
        {{0020600, "root", "root", 0, false, false}, ownerOnly("root")},
        {{0020660, "root", "root", 0, false, false}, ownerOnly("root")}, // never root's group
        {{0020660, "root", "", 4242, false, false}, ownerOnly("root")},  // a group with no name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advice.toStdString());
        EXPECT_EQ(permissionAdvice(QStringLiteral("/dev/ttyUSB0"), c.access), c.advice);
    }
}

TEST(SerialLink, MissingOrNonSerialPathsFail) {
    SerialLink link;
    LineSettings s;
    s.baudRate = 9600;
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/tmp/parvelo-no-such-port", "no such device (is it plugged in?)"},
        {"/dev/null", "not a serial device"},
        {"/etc/hostname", "not a serial device"}, // root's, which no user may write
        {"/tmp", "not a serial device"},
    };
    for (const auto& c : cases) {
        s.devicePath = QString::fromLatin1(c.path);
        EXPECT_FALSE(link.open(s)) << c.path;
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(link.errorText(),
                  QStringLiteral("%1: %2").arg(s.devicePath, QLatin1String(c.reason)));
    }
}

// Callers act on the kind of a failure, not on its words: each way an open fails, through
// the one face of a local or a network port, says which kind it is, and still names the path.
TEST(DeviceLink, AFailedOpenSaysItsKind) {
    using Kind = LinkError::Kind;
    PtyDevice held; // another program has it, and its lock file says so
    SerialLink holder;
    ASSERT_TRUE(holder.open(settingsFor(held)));
    PtyDevice exclusive; // another program has it exclusively, with no lock file
    const int fd =
        ::open(exclusive.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ioctl(fd, TIOCEXCL), 0);
    const struct {
        QString path;
        Kind kind;
    } cases[] = {
        {"/tmp/parvelo-no-such-port", Kind::NotFound},
        {"/tmp", Kind::NotSerialDevice},
        {"/etc/hostname", Kind::NotSerialDevice},
        {held.portPath(), Kind::Busy},
        {exclusive.slavePath(), Kind::Busy},
        {QStringLiteral("tcp://127.0.0.1:%1").arg(closedLoopbackPort()), Kind::Refused},
        {"rfc2217://127.0.0.1", Kind::Other}, // no port number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (c.path == exclusive.slavePath() && ::geteuid() == 0)
            continue; // an exclusive tty refuses everyone but the superuser
        const std::unique_ptr<DeviceLink> link = makeDeviceLink(c.path);
        LineSettings s;
        s.devicePath = c.path;
        s.baudRate = 9600;
        QSignalSpy failed(link.get(), &DeviceLink::openFailed);
        if (link->open(s)) {
            EXPECT_TRUE(waitFor([&] { return failed.count() == 1; }, 8000));
        }
        EXPECT_FALSE(link->isOpen());
        EXPECT_EQ(link->lastError().kind, c.kind) << link->errorText().toStdString();
        EXPECT_TRUE(link->errorText().startsWith(c.path + QStringLiteral(": ")))
            << link->errorText().toStdString();
    }
    ::close(fd);
}

// A device that goes away leaves a loss behind; the next open that works leaves nothing.
TEST(SerialLink, ALossIsAKindOfItsOwnAndAGoodOpenClearsIt) {
    PtyDevice dev(QStringLiteral("/tmp/ttPvLK%1").arg(::getpid() % 10000));
    SerialLink link;
    QSignalSpy lost(&link, &DeviceLink::lost);
    ASSERT_TRUE(link.open(settingsFor(dev)));
    EXPECT_EQ(link.lastError().kind, LinkError::Kind::None);
    dev.unplug();
    ASSERT_TRUE(waitFor([&] { return lost.count() == 1; }));
    EXPECT_EQ(link.lastError().kind, LinkError::Kind::Lost);
    EXPECT_FALSE(link.errorText().isEmpty());
    ASSERT_TRUE(dev.replug());
    ASSERT_TRUE(link.open(settingsFor(dev)));
    EXPECT_EQ(link.lastError().kind, LinkError::Kind::None);
    EXPECT_EQ(link.errorText(), QString());
}

TEST(SerialLink, UnplugIsNoticedAndReplugReopens) {
    PtyDevice dev(QStringLiteral("/tmp/ttPvSL%1").arg(::getpid() % 10000));
    SerialLink link;
    QSignalSpy lost(&link, &SerialLink::lost);
    ASSERT_TRUE(link.open(settingsFor(dev)));
    EXPECT_TRUE(link.probe());
    dev.unplug();
    EXPECT_TRUE(waitFor([&] { return !link.probe(); }));
    link.close();
    EXPECT_FALSE(link.open(settingsFor(dev)));
    ASSERT_TRUE(dev.replug());
    EXPECT_TRUE(link.open(settingsFor(dev)));
    EXPECT_TRUE(link.probe());
}
