// The screen's RandR monitors, and where the program's window goes on them:
// the program centres its window on the whole screen, which on two
// monitors is across the edge between them.
#pragma once

#include <vector>

#include "platform/x11/connection/conn.h"

namespace qmx {

// The active monitors; empty without RandR 1.5.
std::vector<Box> Monitors(Conn &conn);

// The monitor holding most of the source, the smaller of equals; the screen
// when none holds any of it.
Box MonitorHolding(const std::vector<Box> &monitors, Box source, Box screen);

// Moves a position worked out on the screen to the same place on the
// monitor, measured from the centres, and keeps the window's outer top-left
// (the frame's, title bar and close button included) on the monitor where
// the window is larger than it.
void PlaceOnMonitor(Box monitor, Box screen, int innerWidth, int innerHeight, int *left, int *top);

}  // namespace qmx
