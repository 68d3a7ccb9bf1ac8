#pragma once

// Gives every window of the program its icon and ties the windows to the installed menu
// entry, so that task bars and docks group them under it. Call after the application
// object exists.
void applyDesktopIdentity();
