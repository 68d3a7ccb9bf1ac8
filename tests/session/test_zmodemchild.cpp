// What lrzsz's program said last, as the transfer's failure message shows it.
#include "session/ZmodemChild.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a stand-in named rz that writes stderr on its way out; returns its last words.
QString lastWordsOf(const QByteArray& stderrText, int status) {
    QTemporaryDir dir;
    const QString program = dir.filePath("rz");
    QFile script(program);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '" + stderrText + "' >&2\nexit " + QByteArray::number(status) +
                 "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    ZmodemChild child;
    bool ended = false;
    QObject::connect(&child, &ZmodemChild::ended, [&](int code) {
        ended = true;
        EXPECT_EQ(code, status);
    });
    child.start(program, {}, dir.path());
    QElapsedTimer t;
    t.start();
    while (!ended && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ended);
    return child.lastWords();
}

} // namespace

// Its own complaint says what happened, even where it shares a line with the progress and a
// crash report of the C library's follows; without one, its last line that is not progress.
TEST(ZmodemChild, LastWordsAreItsOwnComplaintElseItsLastMessage) {
    const struct {
        const char* stderrText;
        const char* words;
    } cases[] = {
        {"Bytes received:  996352/1000000   BPS:16125310 ETA 00:00  "
         "rz: file close error: No space left on device\\nfree(): double free detected\\n",
         "rz: file close error: No space left on device"},
        {"rz waiting to receive.\\nBytes received:   1024/2048\\rTransfer incomplete\\n",
         "Transfer incomplete"},
        {"Transfer incomplete\\nBytes received:   1024/2048\\r", "Transfer incomplete"},
        {"warez: not ours\\n", "warez: not ours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stderrText);
        EXPECT_EQ(lastWordsOf(c.stderrText, 1).toStdString(), c.words);
    }
}
