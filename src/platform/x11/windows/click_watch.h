// Which top-level window the user clicks, wherever it is: XInput 2 raw
// button presses on the root, then the pointer that pressed asked where it is.
#pragma once

#include "platform/x11/connection/conn.h"

namespace qmx {

// Asks for every master pointer's raw button presses; false when the
// server has no XInput 2.2.
bool WatchClicks(Conn &conn);

// The root's child under that pointer (or its master) now: 0 over the bare root or
// an override-redirect window (a menu, a tooltip), or when the device has gone.
XWin TopLevelUnder(Conn &conn, int device);
// The same for the core pointer, the one a core grab holds.
XWin TopLevelUnderCorePointer(Conn &conn);

}  // namespace qmx
