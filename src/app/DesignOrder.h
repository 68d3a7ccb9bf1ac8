#pragma once

class QWidget;

// The panels build their controls each on its own, so the order in which the main window's
// controls come to be is no longer the design's. This puts back the design's stacking in
// every frame (what lies over what where controls share a place) and its tab order.
void restoreDesignOrder(QWidget* window);
