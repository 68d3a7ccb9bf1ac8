#pragma once

#include <QString>

#include <array>
#include <span>

// The fixed help of the context help panel: a title and eleven lines per entry,
// one string per help label. Kept in one table so that the texts can be read and
// corrected in one place.
namespace HelpTexts {

inline constexpr int kLabels = 12;

struct Entry {
    const char* control;                    // objectName of the control the help belongs to
    const char* operation;                  // the help operation that shows it
    std::array<const char*, kLabels> lines; // UTF-8; lines[0] is the title
};

// The note shown once at start-up.
const Entry& generalNote();
// The help of the controls that carry one, in the order of their hover checks.
std::span<const Entry> controlHelp();
// Null when the control has no help of its own.
const Entry* forControl(const QString& objectName);

QString line(const Entry& entry, int index);

} // namespace HelpTexts
