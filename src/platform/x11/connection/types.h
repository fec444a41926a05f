// Plain types through which the platform's records talk to the files that
// use Xlib; nothing here names an Xlib type, so both sides can include it.
#pragma once

#include <cstdint>

#include "platform/shared/rect.h"

namespace qmx {

// An X window id.
using XWin = unsigned long;

using shared::Box;

// How far a window's frame reaches beyond its client area on each side.
struct Edges {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Edges &) const = default;
};

// Modifier and button state of an input event, bit for bit as the X
// protocol carries it.
enum State : unsigned {
    kShift = 1u << 0,
    kLock = 1u << 1,
    kControl = 1u << 2,
    kAlt = 1u << 3,    // Mod1
    kSuper = 1u << 6,  // Mod4
    kButton1 = 1u << 8,
    kButton2 = 1u << 9,
    kButton3 = 1u << 10,
};

}  // namespace qmx
