#pragma once

#include <QString>

// Product identity, shown in the main window's caption, the about window and --version.
namespace AppInfo {
inline constexpr const char* kName = "Parvelo";
inline constexpr const char* kVersion = PARVELO_VERSION;
// Names the menu entry, the icon and the AppStream component alike; the desktop links a
// window to its menu entry through this name.
inline constexpr const char* kDesktopId = "io.github.parvelo.Parvelo";
// Where problems are reported and where the project lives: the same addresses as the
// AppStream metadata's, the README's and the manual page's.
inline constexpr const char* kIssuesUrl = "https://github.com/parvelo/parvelo/issues";
inline constexpr const char* kHomepageUrl = "https://github.com/parvelo/parvelo";
QString windowTitle();   // "Parvelo v2.25"
QString description();   // the one-line description of the about window
QString issuesContact(); // where problems are reported
QString projectContact();
} // namespace AppInfo
