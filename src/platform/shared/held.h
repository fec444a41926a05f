// What is held when an input event happens: the modifiers and buttons, bit
// for bit as the X protocol carries them.  The Wayland seat keeps xkb's
// modifiers and its buttons in the same bits.  No API record here: X11's
// Xlib side includes it too.
#pragma once

namespace shared {

// In a namespace of their own, which a platform takes in whole.
namespace held {

enum Held : unsigned {
    kShift = 1u << 0,
    kLock = 1u << 1,
    kControl = 1u << 2,
    kAlt = 1u << 3,       // Mod1
    kSuper = 1u << 6,     // Mod4
    kButton1 = 1u << 8,   // left
    kButton2 = 1u << 9,   // middle
    kButton3 = 1u << 10,  // right
};

}  // namespace held

using namespace held;

}  // namespace shared
