#pragma once

#include <QString>

// Product identity, shown in the main window's caption, the about window and --version.
namespace AppInfo {
inline constexpr const char* kName = "Parvelo";
inline constexpr const char* kVersion = PARVELO_VERSION;
// Names the menu entry, the icon and the AppStream component alike; the desktop links a
// window to its menu entry through this name.
inline constexpr const char* kDesktopId = "io.github.parvelo.Parvelo";
QString windowTitle();   // "Parvelo v2.25"
QString description();   // the one-line description of the about window
QString issuesContact(); // where problems are reported
QString projectContact();
} // namespace AppInfo
