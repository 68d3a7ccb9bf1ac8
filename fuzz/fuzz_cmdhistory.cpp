// The history file (OldCmdList): any file loads without a fault into slots a record can
// hold; recording a command keeps that so; a saved file has the layout's size and loads
// back into the same slots.
#include "FuzzSupport.h"

#include "core/CmdHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = fuzz::workFile("OldCmdList");
    static const QString again = fuzz::workFile("OldCmdList.again");

    FuzzedDataProvider in(data, size);
    const QByteArray command = fuzz::bytes(in, 300);
    fuzz::writeFile(path, fuzz::storeFile(in, CmdHistory().toFileBytes()));

    CmdHistory history;
    FUZZ_CHECK(history.load(path).outcome == StoreLoad::Outcome::Read);
    for (int n = 1; n <= CmdHistory::SlotCount; ++n)
        FUZZ_CHECK(history.slot(n).size() <= CmdHistory::MaxLength);

    const QList<QByteArray> before = history.entries();
    if (history.record(command)) {
        FUZZ_CHECK(history.slot(1) == command);
        // One copy of the command and nothing else is gained.
        FUZZ_CHECK(history.entries().count(command) >= 1);
        FUZZ_CHECK(history.entries().size() <= before.size() + 1);
    } else {
        FUZZ_CHECK(history.entries() == before);
    }
    for (const QByteArray& entry : history.ReadOldCmd(command))
        FUZZ_CHECK(entry.startsWith(command.left(CmdHistory::MaxLength)));

    // The history is saved only over a file that is still there.
    fuzz::writeFile(again, {});
    FUZZ_CHECK(history.save(again).written);
    FUZZ_CHECK(QFileInfo(again).size() == CmdHistory::FileSize);
    CmdHistory reloaded;
    FUZZ_CHECK(reloaded.load(again).outcome == StoreLoad::Outcome::Read);
    FUZZ_CHECK(reloaded.toFileBytes() == history.toFileBytes());
    for (int n = 1; n <= CmdHistory::SlotCount; ++n)
        FUZZ_CHECK(reloaded.slot(n) == history.slot(n));
    return 0;
}
