#pragma once

class QWidget;

// A button that opens an auxiliary window shows its caption bold and underlined
// while that window is open.
void setOpenMark(QWidget* button, bool open);
