#pragma once

#include <QString>

class ExtraSettings;

// A network address typed into the port box outgrows the settings record's 10-character
// port name, so it is kept in the extra settings file, and it was the last port used
// whenever it is there.
namespace NetworkPortMemory {
inline constexpr const char* Key = "Port/NetworkAddress";

// At start, after the settings record: the kept address the port box shows, or an empty
// text when none is kept.
QString restored(const ExtraSettings& extra);
// At close: keeps the shown text when it is a network address, forgets it otherwise.
// False when the file could not be written.
bool store(ExtraSettings& extra, const QString& shownPort);
} // namespace NetworkPortMemory
