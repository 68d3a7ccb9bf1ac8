// The command list file (AddCmd): any file loads without a fault into lists and settings
// within their ranges; a saved file has the layout's size, and loading it gives the same
// lists, settings, range and shown list again.
#include "FuzzSupport.h"

#include "core/CmdListStore.h"

namespace {

bool sameSettings(const CmdListSettings& a, const CmdListSettings& b) {
    return a.ManualChecked == b.ManualChecked && a.AutoChecked == b.AutoChecked &&
           a.CyclicChecked == b.CyclicChecked && a.AllListsChecked == b.AllListsChecked;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = fuzz::workFile("AddCmd");
    static const QString again = fuzz::workFile("AddCmd.again");
    static const QByteArray valid = [] {
        // A missing file makes the store write its defaults.
        QFile::remove(path);
        CmdListStore defaults;
        defaults.load(path);
        return fuzz::readFile(path);
    }();

    FuzzedDataProvider in(data, size);
    const int first = in.ConsumeIntegralInRange(-2, CmdListStore::ListCount + 2);
    const int last = in.ConsumeIntegralInRange(-2, CmdListStore::ListCount + 2);
    fuzz::writeFile(path, fuzz::storeFile(in, valid));

    CmdListStore store;
    const StoreLoad loaded = store.load(path);
    FUZZ_CHECK(loaded.outcome == StoreLoad::Outcome::Read ||
               loaded.outcome == StoreLoad::Outcome::Reset);
    FUZZ_CHECK(store.settings().ManualChecked != store.settings().AutoChecked);
    FUZZ_CHECK(store.ShownList() >= 1 && store.ShownList() <= CmdListStore::ListCount);
    FUZZ_CHECK(1 <= store.FirstList() && store.FirstList() <= store.LastList() &&
               store.LastList() <= CmdListStore::ListCount);
    // The range lines' rules hold whatever is typed into them.
    store.setFirstList(first);
    store.setLastList(last);
    FUZZ_CHECK(1 <= store.FirstList() && store.FirstList() <= store.LastList() &&
               store.LastList() <= CmdListStore::ListCount);
    for (int l = 1; l <= CmdListStore::ListCount; ++l)
        FUZZ_CHECK(store.list(l).ListName().size() <= 255);

    // Flipping a setting makes the save write for certain.
    CmdListSettings settings = store.settings();
    settings.CyclicChecked = !settings.CyclicChecked;
    store.setSettings(settings);
    store.setStoreChanged();
    QFile::remove(again);
    FUZZ_CHECK(store.save(again).written);
    FUZZ_CHECK(QFileInfo(again).size() == CmdListFile::Size);

    CmdListStore reloaded;
    FUZZ_CHECK(reloaded.load(again).outcome == StoreLoad::Outcome::Read);
    FUZZ_CHECK(sameSettings(reloaded.settings(), store.settings()));
    FUZZ_CHECK(reloaded.FirstList() == store.FirstList());
    FUZZ_CHECK(reloaded.LastList() == store.LastList());
    FUZZ_CHECK(reloaded.ShownList() == store.ShownList());
    for (int l = 1; l <= CmdListStore::ListCount; ++l)
        FUZZ_CHECK(reloaded.list(l).sameFields(store.list(l)));
    FUZZ_CHECK(reloaded.CmdListImage().bytes() == store.CmdListImage().bytes());
    return 0;
}
