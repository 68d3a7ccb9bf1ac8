// parvelo --script as a test bench runs it: no display, the exit status the script ends
// with, messages on standard error, signals that stop it in order, no stored file written;
// and the examples a user starts from, each against a device that plays its part.
#include "core/CmdListStore.h"
#include "core/MacroStore.h"
#include "DevicePlayer.h"
#include "PtyDevice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A status of -1 means the process did not exit normally, for example when it crashed or was
// killed. A signal test therefore passes only if the program exits by itself with a code.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Each test gets a fresh temporary directory, work directory, pseudo-terminal device and process.
// SetUp stops the test if the directory or device could not be made.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(device.isValid());
        // Passed as --workdir, so stored files and logs land here, where the signal test lists
        // them afterwards.
        workDir = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(workDir);
    }

    QString writeScript(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    void start(const QStringList& args) {
        process.setProgram(QStringLiteral(PARVELO_BIN));
        // --workdir always comes first, ahead of each case's own arguments.
        QStringList all = {QStringLiteral("--workdir"), workDir};
        process.setArguments(all + args);
        // No display: a run that asked for one would fail here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Removing QT_QPA_PLATFORM as well means no inherited setting can pick a display platform.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
    }

    Outcome finish(int timeoutMs = 15000) {
        // On a timeout the process is killed and the test failed, but the output is still read so
        // the report shows what was written.
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "parvelo --script did not end";
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    Outcome runOn(const QString& script, const QStringList& more = {}) {
        // Every run through here uses the test's device at 115200. Extra arguments, such as
        // --timerx 5, come last.
        start(QStringList{QStringLiteral("--script"), script, QStringLiteral("--port"),
                          device.portPath(), QStringLiteral("--baud"), QStringLiteral("115200")} +
              more);
        return finish();
    }

    QTemporaryDir dir;
    QString workDir;
    PtyDevice device;
    QProcess process;
};

TEST_F(HeadlessTest, EndsWithTheStatusTheScriptGives) {
    struct Case {
        const char* script;
        int status;
        const char* out;
        const char* err; // a part of standard error
    };
    const Case cases[] = {
        {"print('hello', 42);\n", 0, "hello 42\n", ""},
        {"exit(7);\nprint('not reached');\n", 7, "", ""},
        {"\nthrow new Error('bad reading');\n", 1, "", "s.js:2: Error: bad reading\n"},
        {"var x = ;\n", 1, "", "s.js:1: SyntaxError"},
        {"expect('OK', 100);\n", 1, "",
         "s.js:1: Error: expect: timed out after 100 ms waiting for \"OK\""},
    };
    for (const Case& c : cases) {
        // The same s.js path is written again for each case.
        const QString script = writeScript(QStringLiteral("s.js"), c.script);
        const Outcome o = runOn(script);
        EXPECT_EQ(o.status, c.status) << c.script << qPrintable(o.err);
        EXPECT_EQ(o.out, QString::fromLatin1(c.out)) << c.script;
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.err))) << c.script << qPrintable(o.err);
    }
}

TEST_F(HeadlessTest, UsageAndPortProblemsHaveTheirOwnStatus) {
    const QString script = writeScript(QStringLiteral("s.js"), "print('x');\n");
    struct Case {
        QStringList args;
        int status;
        QString err;
    };
    // Usage problems end with 2, and a port that cannot be opened ends with 3. These cases call
    // start directly because they do not all pass a port; the --connect case has none.
    const Case cases[] = {
        {{"--script", dir.filePath("missing.js"), "--port", device.portPath()},
         2,
         "cannot read the script " + dir.filePath("missing.js")},
        {{"--script", script, "--connect"}, 2, "--connect needs the window"},
        {{"--script", script, "--port", dir.filePath("ttyNone"), "--baud", "9600"},
         3,
         "cannot open the port " + dir.filePath("ttyNone") + ": "},
    };
    for (const Case& c : cases) {
        start(c.args);
        const Outcome o = finish();
        EXPECT_EQ(o.status, c.status) << qPrintable(c.args.join(' ')) << qPrintable(o.err);
        EXPECT_TRUE(o.err.contains(c.err)) << qPrintable(o.err);
        // Nothing from these failures may go to standard output.
        EXPECT_TRUE(o.out.isEmpty());
    }
}

// SIGTERM and SIGINT stop a script that never yields, close the log file with what came
// and end with the signal's status, within a second. Nothing stored is written, and a
// window's lock on the same directory does not stand in the way.
TEST_F(HeadlessTest, ASignalStopsTheScriptAndClosesTheLogInOrder) {
    // An empty lock file is made ahead of time. The runs must go ahead anyway, and it must be the
    // only file besides the RUN_ logs left at the end.
    QFile lock(QDir(workDir).filePath(QStringLiteral("Parvelo.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    // Answers any input with "last words" and drops what it heard, so the log should contain both
    // what was sent and what came back.
    DevicePlayer talker(device, [](QByteArray& in) {
        in.clear();
        return QByteArray("last words\r\n");
    });
    const QString script =
        writeScript(QStringLiteral("loop.js"), "send('hi', '$0D');\nwait(300);\nwhile (true) {}\n");
    for (const int sig : {SIGTERM, SIGINT}) {
        // Removes the previous pass's log, so exactly one RUN_ file shows up per signal.
        for (const QString& f : QDir(workDir).entryList({QStringLiteral("RUN_*")}))
            QFile::remove(QDir(workDir).filePath(f));
        start(
            {"--script", script, "--port", device.portPath(), "--baud", "115200", "--log", "RUN"});
        // The script sends, waits and then spins.
        QThread::msleep(800);
        QElapsedTimer t;
        t.start();
        ::kill(pid_t(process.processId()), sig);
        const Outcome o = finish(5000);
        EXPECT_LT(t.elapsed(), 1000) << sig;
        // Exit status 128 plus the signal number: 143 for SIGTERM and 130 for SIGINT.
        EXPECT_EQ(o.status, 128 + sig) << qPrintable(o.err);
        const QStringList logs = QDir(workDir).entryList({QStringLiteral("RUN_*.txt")});
        ASSERT_EQ(logs.size(), 1) << sig;
        QFile log(QDir(workDir).filePath(logs.first()));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        EXPECT_TRUE(text.contains("hi")) << text.constData();
        EXPECT_TRUE(text.contains("last words")) << text.constData();
    }
    QStringList files = QDir(workDir).entryList(QDir::Files);
    files.removeIf([](const QString& f) { return f.startsWith(QLatin1String("RUN_")); });
    EXPECT_EQ(files, QStringList({"Parvelo.lock"})) << "a run without a window wrote stored files";
}

// Stored macros and command lists go out as their windows send them, read from the files
// the window keeps, which the run leaves as they were.
TEST_F(HeadlessTest, SendsStoredMacrosAndCommandListsAndWritesNoStore) {
    // The stores are written to the files the run reads in the work directory.
    const QString macroPath = QDir(workDir).filePath(QStringLiteral("CmdConfig"));
    const QString listPath = QDir(workDir).filePath(QStringLiteral("AddCmd"));
    MacroStore macros;
    macros.load(macroPath);
    // List 2, macro 5 with tail $0D, which the device should hear as "PING\r".
    macros.list(2).setCmdData(5, QStringLiteral("PING"));
    macros.list(2).setTail(QStringLiteral("$0D"));
    ASSERT_TRUE(macros.save(macroPath).error.isEmpty());
    CmdListStore lists;
    lists.load(listPath);
    // All rows of list 3 are disabled first, so only the two rows enabled below are sent, each
    // followed by its "\n" tail.
    for (int row = 1; row <= CmdList::RowCount; ++row)
        lists.list(3).entry(row).setEnabled(false);
    const char* rows[] = {"R1", "R2"};
    for (int row = 1; row <= 2; ++row) {
        CmdEntry& e = lists.list(3).entry(row);
        e.setEnabled(true);
        e.setCmdText(QString::fromLatin1(rows[row - 1]));
        e.setTail(QStringLiteral("$0A"));
        e.setPauseMs(50);
    }
    lists.setStoreChanged();
    ASSERT_TRUE(lists.save(listPath).error.isEmpty());
    // Gives an empty array for a file that cannot be opened. The snapshots taken here are compared
    // after the run to show it left the stores as they were.
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray macroBytes = bytes(macroPath);
    const QByteArray listBytes = bytes(listPath);

    // A silent device: it drops its input and never answers.
    DevicePlayer device(this->device, [](QByteArray& in) {
        in.clear();
        return QByteArray();
    });
    // macro(101, 1) throws, and the script catches it and prints the message, so the status stays
    // 0 and the message is the only output.
    const QString script = writeScript(QStringLiteral("stored.js"),
                                       "macro(2, 5);\nwait(100);\ncommandList(3);\n"
                                       "try { macro(101, 1); } catch (e) { print(e.message); }\n");
    const Outcome o = runOn(script);
    EXPECT_EQ(o.status, 0) << qPrintable(o.err);
    EXPECT_EQ(o.out, QStringLiteral("macro: there is no macro 1 in list 101 (lists 1..100, "
                                    "macros 1..48)\n"));
    QElapsedTimer t;
    t.start();
    // Polls for up to 2 seconds, because the device thread may still be reading after the process
    // ends.
    while (device.heard().size() < 12 && t.elapsed() < 2000)
        QThread::msleep(10);
    EXPECT_EQ(device.heard(), QByteArray("PING\rR1\nR2\n"));
    EXPECT_TRUE(bytes(macroPath) == macroBytes);
    EXPECT_TRUE(bytes(listPath) == listBytes);
}

QString example(const char* name) {
    return QStringLiteral(PARVELO_SOURCE_DIR "/examples/") + QLatin1String(name);
}

TEST_F(HeadlessTest, TheModemExampleChecksTheModem) {
    // Each complete CR-ended line is echoed with "\r\r\n" before the answer, and a partial line
    // stays in the buffer for the next call. Only "AT" and "ATI" get a non-error answer.
    DevicePlayer modem(device, [](QByteArray& in) {
        QByteArray out;
        while (in.contains('\r')) {
            const QByteArray line = in.left(in.indexOf('\r'));
            in.remove(0, line.size() + 1);
            out += line + "\r\r\n";
            if (line == "AT")
                out += "OK\r\n";
            else if (line == "ATI")
                out += "Parvelo test modem\r\nRev 1.0\r\n\r\nOK\r\n";
            else
                out += "ERROR\r\n";
        }
        return out;
    });
    const Outcome o = runOn(example("at_check.js"));
    EXPECT_EQ(o.status, 0) << qPrintable(o.err);
    EXPECT_EQ(o.out, QStringLiteral("modem: Parvelo test modem / Rev 1.0\n"));
    EXPECT_EQ(modem.heard(), QByteArray("AT\rATI\r"));
}

TEST_F(HeadlessTest, TheModemExampleSaysSoWhenNobodyAnswers) {
    // No device player is attached, so nothing answers: the example ends with 1 and its own
    // message.
    const Outcome o = runOn(example("at_check.js"));
    EXPECT_EQ(o.status, 1) << qPrintable(o.err);
    EXPECT_TRUE(o.out.endsWith(QStringLiteral("the modem does not answer AT\n")))
        << qPrintable(o.out);
}

// The request's CRC comes from the tail's template; the answer's is checked by the script.
TEST_F(HeadlessTest, TheModbusExampleReadsRegistersAndChecksTheCrc) {
    const QByteArray request = QByteArray::fromHex("010300000002C40B");
    // A fresh slave is made on each pass, once with a good answer and once with a spoiled one.
    for (const bool goodCrc : {true, false}) {
        DevicePlayer slave(device, [&](QByteArray& in) {
            // Returns nothing until the whole request has arrived; the shorter input stays in the
            // buffer.
            if (in.size() < request.size())
                return QByteArray();
            in.clear();
            // Registers 42 and 256; the CRC as the device computes it, or spoiled.
            return QByteArray::fromHex(goodCrc ? "010304002A0100DA6B" : "010304002A0100DA6C");
        });
        const Outcome o = runOn(example("modbus_read.js"), {"--timerx", "5"});
        EXPECT_EQ(slave.heard(), request);
        if (goodCrc) {
            EXPECT_EQ(o.status, 0) << qPrintable(o.err) << qPrintable(o.out);
            EXPECT_EQ(o.out, QStringLiteral("register 0 = 42\nregister 1 = 256\n"));
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(o.out.startsWith(QStringLiteral("the answer's CRC is wrong")))
                << qPrintable(o.out);
        }
    }
}

TEST_F(HeadlessTest, TheBootLoaderExampleRetriesUntilInStep) {
    int questions = 0;
    DevicePlayer loader(device, [&](QByteArray& in) {
        QByteArray out;
        // Each "?" is one try and the first three get no answer, so the example must report 4
        // tries. The script's own "Synchronized\r\n" then gets an echo followed by OK.
        while (in.startsWith('?')) {
            in.remove(0, 1);
            // Still starting: the first three go unanswered.
            if (++questions > 3)
                out += "Synchronized\r\n";
        }
        if (in.contains("Synchronized\r\n")) {
            in.clear();
            out += "Synchronized\r\nOK\r\n";
        }
        return out;
    });
    const Outcome o = runOn(example("bootloader_sync.js"));
    EXPECT_EQ(o.status, 0) << qPrintable(o.err);
    EXPECT_EQ(o.out, QStringLiteral("in step with the boot loader after 4 tries\n"));
}

} // namespace
