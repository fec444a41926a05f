// Wayland input in IntuiMessage terms and back: xkb keysyms, evdev buttons
// and axis notches to classes, codes and qualifiers; a message handed to a
// shared window to what the portal's RemoteDesktop carries.  Pure code: no
// connection, no xkb state.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/intuition.h"

namespace qmw {

struct Translated {
    uint32 cls;
    uint16 code;
};

// What is held when an event happens, as the seat keeps it.
enum : unsigned {
    kShift = 1u << 0,
    kLock = 1u << 1,
    kControl = 1u << 2,
    kAlt = 1u << 3,
    kSuper = 1u << 4,
    kButton1 = 1u << 8,  // left
    kButton2 = 1u << 9,  // middle
    kButton3 = 1u << 10, // right
};

// A key: VANILLAKEY with the character for a press that gives one (latin1,
// 0 to 255, control characters too; -1 for none), RAWKEY for the keys that
// give none (a release with the up bit); nothing for the release of a
// character key or a key of neither kind.
std::optional<Translated> FromKey(uint32_t keysym, int latin1, bool press);
// Buttons 1 (left) to 3 (right) as X numbers them, and the wheel's notches
// 4 to 7 (up, down, left, right; presses only).
std::optional<Translated> FromButton(unsigned button, bool press);
// An evdev button code (BTN_LEFT ...) as 1 to 3; 0 for any other.
unsigned ButtonOfEvdev(uint32_t code);
uint16 QualifierOf(unsigned state);

// One call on the casting's input.
struct Action {
    enum class Kind { Motion, Button, Wheel, Key };
    Kind kind = Kind::Motion;
    uint32_t code = 0;  // Button: the evdev code; Key: the keysym
    bool pressed = false;
    int dx = 0, dy = 0;  // Wheel: steps, positive y downwards
};

// The calls a message stands for, at most four: a pointer message begins
// with the motion to its point; a character is its key's press and
// release, a control character within Control held; none for a message
// without a counterpart.
int ToActions(const struct IntuiMessage &message, Action out[4]);

}  // namespace qmw
