// Input handed to another program's window as synthetic X events, and the
// one pixel drawn into it.
#pragma once

#include <cstdint>

#include "platform/x11/connection/conn.h"

namespace qmx {

struct SyntheticInput {
    enum class Kind { Key, Button, Motion } kind = Kind::Motion;
    bool press = false;
    int x = 0, y = 0;  // client coordinates of the receiving top-level
    unsigned button = 0;
    unsigned long keysym = 0;
    unsigned state = 0;  // State bits
};

// Delivers the event as the server would a real one: to the deepest window
// under the point, or the nearest ancestor on the way up that some client
// listens on for it.  False when the window has gone.
bool SendInput(Conn &conn, XWin client, const SyntheticInput &input);

// Plots one pixel in the window's own coordinates.  Not waited for: a window
// gone meanwhile costs an X error, which the handler counts and ignores.
void DrawPoint(Conn &conn, XWin window, int x, int y, uint32_t rgb);

}  // namespace qmx
