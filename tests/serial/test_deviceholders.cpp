// Other processes that have the port open: a real child process holds a pseudo-terminal,
// while the test process itself keeps the device's slave side open and must not count.
#include "PtyDevice.h"

#include "serial/DeviceHolders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>

// Found by argument lookup, so that a failed comparison shows holders, not bytes.
void PrintTo(const DeviceHolder& h, std::ostream* os) {
    *os << h.pid << ' ' << h.name.toStdString();
}

namespace {

// A child that opens the device by its own name, waits until released and then ends.
class HoldingChild {
public:
    static constexpr char kName[] = "port-holder";

    explicit HoldingChild(const QString& devicePath) {
        const QByteArray path = devicePath.toLocal8Bit();
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Drop what the fork passed on, the test's own hold on the device among it,
            // so that only this child's open makes it a holder.
            const int keep[] = {std::min(ready[1], m_release[0]), std::max(ready[1], m_release[0])};
            ::close_range(3, keep[0] - 1, 0);
            ::close_range(keep[0] + 1, keep[1] - 1, 0);
            ::close_range(keep[1] + 1, ~0U, 0);
            ::prctl(PR_SET_NAME, kName);
            // Twice, and still one holder.
            const bool opened = ::open(path.constData(), O_RDWR | O_NOCTTY) >= 0 &&
                                ::open(path.constData(), O_RDONLY | O_NOCTTY) >= 0;
            if (!opened || ::write(ready[1], "r", 1) != 1)
                ::_exit(1);
            char c;
            while (::read(m_release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char c = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~HoldingChild() { release(); }

    bool holding() const { return m_holding; }
    pid_t pid() const { return m_pid; }
    // Ends the child and waits for it to be gone.
    bool release() {
        if (m_release[1] >= 0)
            ::close(m_release[1]);
        m_release[1] = -1;
        int status = 0;
        const bool ended = m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended;
    }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_holding = false;
};

} // namespace

// Asked by a link's name, as a stable by-id name is: the child's descriptor reads
// /dev/pts/N, so only the device number can tell them the same.
TEST(DeviceHolders, NamesTheOtherProcessThatHoldsTheDeviceWhileItDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PtyDevice dev(dir.filePath(QStringLiteral("ttyLink")));
    ASSERT_TRUE(dev.isValid());
    EXPECT_EQ(deviceHolders(dev.portPath()), QList<DeviceHolder>());

    HoldingChild child(dev.slavePath());
    ASSERT_TRUE(child.holding());
    const QList<DeviceHolder> expected{{child.pid(), QString::fromLatin1(HoldingChild::kName)}};
    EXPECT_EQ(deviceHolders(dev.portPath()), expected);
    // Another device, and a path that is no device at all, have nobody.
    PtyDevice other;
    EXPECT_EQ(deviceHolders(other.slavePath()), QList<DeviceHolder>());
    EXPECT_EQ(deviceHolders(dir.path()), QList<DeviceHolder>());

    ASSERT_TRUE(child.release());
    EXPECT_EQ(deviceHolders(dev.portPath()), QList<DeviceHolder>());
}

TEST(DeviceHolders, WarningNamesEachHolder) {
    const QString one = QStringLiteral(". Both programs read from it, so each gets only part of "
                                       "what the device sends; close the other program to "
                                       "receive everything.");
    const QString many = QStringLiteral(". Each program that reads from it gets only part of "
                                        "what the device sends; close the other programs to "
                                        "receive everything.");
    struct Case {
        const char* what;
        QList<DeviceHolder> holders;
        QString expected;
    };
    const QString open = QStringLiteral("/dev/ttyUSB0 is also open in ");
    const Case cases[] = {
        {"nobody", {}, QString()},
        {"one", {{1234, "cat"}}, open + "cat (process 1234)" + one},
        {"two",
         {{1234, "cat"}, {5678, "python3"}},
         open + "cat (process 1234) and python3 (process 5678)" + many},
        {"three",
         {{1234, "cat"}, {5678, "python3"}, {901, "ModemManager"}},
         open + "cat (process 1234), python3 (process 5678) and ModemManager (process 901)" + many},
        {"a name that is empty or holds a percent sign",
         {{7, ""}, {8, "50%1"}},
         open + "process 7 and 50%1 (process 8)" + many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describeDeviceHolders(QStringLiteral("/dev/ttyUSB0"), c.holders), c.expected);
    }
}
