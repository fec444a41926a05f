// The virtual screen of the shared windows: the portal gives no window's
// place on the desktop, so the platform gives each one of its own, side by
// side from the left in the chooser's order, top-aligned, so that a read of
// a window's rectangle finds that window.  Pure code.
#pragma once

#include "platform/shared/rect.h"

namespace qmw {

using shared::Box;

struct Slot {
    int width = 0, height = 0;  // its live size; 0 before its first frame
    bool open = true;           // a closed one keeps its place
};

// Each window's rectangle, x and the sizes held to 0..32767 (the records
// carry 16 bits).
void LayOut(const Slot *slots, int count, Box *out);
// The screen holding them, at least the size of the largest output (or
// 1920 x 1080 when none is known), at most 32767 either way.
Box ScreenFor(const Box *placed, int count, int outputWidth, int outputHeight);
// Whose pixels a read of area takes: the open window whose rectangle is
// exactly area; else the open window holding area's top-left pixel; else
// -1 (nothing there: black).
int WindowAt(const Box *placed, const Slot *slots, int count, Box area);

}  // namespace qmw
