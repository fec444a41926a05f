// Keys and buttons in IntuiMessage terms, as both display platforms meet
// them: X keysyms (xkbcommon's are the same numbers) and X's button
// numbers, 1 to 3 and the wheel's notches 4 to 7.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/intuition.h"

namespace shared {

struct Translated {
    uint32 cls;
    uint16 code;
};

// A key: VANILLAKEY with the character for a press that gives one (latin1,
// 0 to 255, control characters too; -1 for none), RAWKEY for the keys that
// give none (a release with the up bit); nothing for the release of a
// character key or a key of neither kind.
std::optional<Translated> FromKey(uint32_t keysym, int latin1, bool press);
// Buttons 1 (left) to 3 (right), and the wheel's notches (presses only).
std::optional<Translated> FromButton(unsigned button, bool press);

// The qualifiers of what is held (Held bits): the left one of each pair.
uint16 QualifierOf(unsigned held);

// The keysym a RAWKEY code is sent back as.
std::optional<uint32_t> KeysymOfRaw(uint16 code);

// The key that types a VANILLAKEY character: its keysym, and whether
// Control goes with it (Ctrl+letter); none for a character without one.
struct Typed {
    uint32_t keysym;
    bool control;
};
std::optional<Typed> KeyOfCharacter(int c);

}  // namespace shared
