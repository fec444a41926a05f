// Wayland input in IntuiMessage terms and back: xkb keysyms, evdev buttons
// and axis notches to classes, codes and qualifiers; a message handed to a
// shared window to what the portal's RemoteDesktop carries.  Pure code: no
// connection, no xkb state.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/intuition.h"
#include "platform/shared/held.h"
#include "platform/shared/keys.h"

namespace qmw {

// FromKey, FromButton and QualifierOf: shared with X11 (xkb keysyms are X
// keysyms).
using shared::FromButton;
using shared::FromKey;
using shared::QualifierOf;
using shared::Translated;

// What is held when an event happens, as the seat keeps it: in X's bits.
using namespace shared::held;

// An evdev button code (BTN_LEFT ...) as 1 to 3; 0 for any other.
unsigned ButtonOfEvdev(uint32_t code);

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
