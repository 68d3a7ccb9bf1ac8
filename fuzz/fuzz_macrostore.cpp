// The macro store's file (CmdConfig): any file loads without a fault, the store then saves
// to the exact size of its layout, and what it saved loads back as it was.
#include "FuzzSupport.h"

#include "core/MacroStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArray valid = [] {
        MacroStore defaults;
        defaults.resetToDefaults();
        return defaults.toBytes();
    }();
    static const QString path = fuzz::workFile("CmdConfig");
    static const QString again = fuzz::workFile("CmdConfig.again");

    FuzzedDataProvider in(data, size);
    const int shown = in.ConsumeIntegralInRange(1, MacroStore::kLists);
    fuzz::writeFile(path, fuzz::storeFile(in, valid));

    MacroStore store;
    const StoreLoad loaded = store.load(path);
    FUZZ_CHECK(loaded.outcome == StoreLoad::Outcome::Read ||
               loaded.outcome == StoreLoad::Outcome::Reset);
    // What the panel reads of a list: it names an unnamed one, which the save then keeps.
    const MacroListTexts texts = store.ReadListCmd(shown);
    FUZZ_CHECK(texts.names.size() == MacroList::kMacros);
    FUZZ_CHECK(texts.commands.size() == MacroList::kMacros);
    FUZZ_CHECK(!texts.listName.isEmpty());
    FUZZ_CHECK(store.listNames().size() == MacroStore::kLists);

    FUZZ_CHECK(store.save(again).written);
    FUZZ_CHECK(QFileInfo(again).size() == MacroStore::kFileSize);
    MacroStore reloaded;
    FUZZ_CHECK(reloaded.load(again).outcome == StoreLoad::Outcome::Read);
    FUZZ_CHECK(reloaded.toBytes() == store.toBytes());
    return 0;
}
