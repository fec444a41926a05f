// Input codes of the IntuiMessages: button, wheel and raw key codes and the
// qualifier bits, shared by every realisation of the platform.
#pragma once

#include "platform/types.h"

// IDCMP_MOUSEBUTTONS codes.  A release is its press with the up bit set.
enum : uint16 {
    IECODE_UP_PREFIX = 0x80,
    SELECTDOWN = 0x68,
    SELECTUP = SELECTDOWN | IECODE_UP_PREFIX,
    MENUDOWN = 0x69,
    MENUUP = MENUDOWN | IECODE_UP_PREFIX,
    MIDDLEDOWN = 0x6A,
    MIDDLEUP = MIDDLEDOWN | IECODE_UP_PREFIX,
    // One notch of the wheel; a wheel has no release.
    WHEELUP = 0x7A,
    WHEELDOWN = 0x7B,
    WHEELLEFT = 0x7C,
    WHEELRIGHT = 0x7D,
    // The Code of an IDCMP_MOUSEMOVE.
    IECODE_NOBUTTON = 0xFF,
};

// IDCMP_RAWKEY codes of the keys that give no printable character; a key's
// release is its code with IECODE_UP_PREFIX set.  Keys that give a
// character arrive as IDCMP_VANILLAKEY with that Latin-1 character instead.
enum : uint16 {
    RAWKEY_SPACE = 0x40,
    RAWKEY_BACKSPACE = 0x41,
    RAWKEY_TAB = 0x42,
    RAWKEY_ENTER = 0x43,  // the keypad's
    RAWKEY_RETURN = 0x44,
    RAWKEY_ESC = 0x45,
    RAWKEY_DEL = 0x46,
    RAWKEY_INSERT = 0x47,
    RAWKEY_PAGEUP = 0x48,
    RAWKEY_PAGEDOWN = 0x49,
    RAWKEY_F11 = 0x4B,
    RAWKEY_CRSRUP = 0x4C,
    RAWKEY_CRSRDOWN = 0x4D,
    RAWKEY_CRSRRIGHT = 0x4E,
    RAWKEY_CRSRLEFT = 0x4F,
    RAWKEY_F1 = 0x50,  // F1 to F10 follow one another
    RAWKEY_F10 = 0x59,
    RAWKEY_HELP = 0x5F,
    RAWKEY_LSHIFT = 0x60,
    RAWKEY_RSHIFT = 0x61,
    RAWKEY_CAPSLOCK = 0x62,
    RAWKEY_CONTROL = 0x63,
    RAWKEY_LALT = 0x64,
    RAWKEY_RALT = 0x65,
    RAWKEY_LCOMMAND = 0x66,
    RAWKEY_RCOMMAND = 0x67,
    RAWKEY_F12 = 0x6F,
    RAWKEY_HOME = 0x70,
    RAWKEY_END = 0x71,
};

// IntuiMessage Qualifier bits: the modifiers and buttons held when the
// message's event happened.
enum : uint16 {
    IEQUALIFIER_LSHIFT = 0x0001,
    IEQUALIFIER_RSHIFT = 0x0002,
    IEQUALIFIER_CAPSLOCK = 0x0004,
    IEQUALIFIER_CONTROL = 0x0008,
    IEQUALIFIER_LALT = 0x0010,
    IEQUALIFIER_RALT = 0x0020,
    IEQUALIFIER_LCOMMAND = 0x0040,
    IEQUALIFIER_RCOMMAND = 0x0080,
    IEQUALIFIER_MIDBUTTON = 0x1000,
    IEQUALIFIER_RBUTTON = 0x2000,
    IEQUALIFIER_LEFTBUTTON = 0x4000,
};
