// X input in IntuiMessage terms and back: classes, codes and qualifiers.
#pragma once

#include <optional>

#include "platform/intuition.h"
#include "platform/x11/input/send.h"

namespace qmx {

struct Translated {
    uint32 cls;
    uint16 code;
};

// A key: VANILLAKEY with the character for a press that gives one, RAWKEY
// for the keys that give none (a release with the up bit); nothing for the
// release of a character key or an unknown key.
std::optional<Translated> FromKey(unsigned long keysym, int latin1, bool press);
// Buttons 1 to 3, and the wheel's notches (presses only).
std::optional<Translated> FromButton(unsigned button, bool press);
uint16 QualifierOf(unsigned state);

// The X events a message stands for, at (x, y) of the receiving window's
// client area: none for a message without an X counterpart, two for a
// character or a wheel notch (press and release).
int ToSynthetic(const struct IntuiMessage &message, int x, int y, SyntheticInput out[2]);

}  // namespace qmx
