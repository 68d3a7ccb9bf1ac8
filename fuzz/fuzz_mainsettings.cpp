// The main settings file (CfgVexa): any file loads without a fault, numbers read from it
// are in range, and a saved record has the layout's size and loads back byte for byte.
#include "FuzzSupport.h"

#include "core/MainSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = fuzz::workFile("CfgVexa");
    static const QString again = fuzz::workFile("CfgVexa.again");

    FuzzedDataProvider in(data, size);
    fuzz::writeFile(path, fuzz::storeFile(in, MainSettings().raw()));

    MainSettings settings;
    const StoreLoad loaded = settings.load(path);
    FUZZ_CHECK(loaded.outcome == StoreLoad::Outcome::Read ||
               loaded.outcome == StoreLoad::Outcome::Reset);
    FUZZ_CHECK(settings.raw().size() == MainSettings::kSize);
    FUZZ_CHECK(settings.CurrentList() >= 1 && settings.CurrentList() <= 100);
    FUZZ_CHECK(settings.TimeRx() >= 0);
    const auto mode = int(settings.sendMode());
    FUZZ_CHECK(mode >= int(SendMode::Manual) && mode <= int(SendMode::Periodic));
    FUZZ_CHECK(settings.portName().size() <= MainSettings::kPortNameMax);
    // Every text field decodes, whatever its length byte says.
    for (const QString& text :
         {settings.baudRateText(), settings.filterText(), settings.consoleLine(),
          settings.tailLine(), settings.LogDir(), settings.CmdDir(), settings.DataDir()})
        FUZZ_CHECK(text.size() <= 255);

    FUZZ_CHECK(settings.save(again).written);
    FUZZ_CHECK(QFileInfo(again).size() == MainSettings::kSize);
    MainSettings reloaded;
    FUZZ_CHECK(reloaded.load(again).outcome == StoreLoad::Outcome::Read);
    FUZZ_CHECK(reloaded.raw() == settings.raw());
    return 0;
}
