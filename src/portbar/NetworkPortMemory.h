#pragma once

#include <QString>

class ExtraSettings;
class QComboBox;

// A network address typed into the port box outgrows the settings record's 10-character
// port name, so it is kept in the extra settings file, and it was the last port used
// whenever it is there.
namespace NetworkPortMemory {
inline constexpr const char* Key = "Port/NetworkAddress";

// At start, after the settings record: the box shows the kept address, if any.
void restore(const ExtraSettings& extra, QComboBox* port);
// At close: keeps the shown text when it is a network address, forgets it otherwise.
// False when the file could not be written.
bool store(ExtraSettings& extra, const QString& shownPort);
} // namespace NetworkPortMemory
