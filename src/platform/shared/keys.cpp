#include "platform/shared/keys.h"

#include "platform/input.h"
#include "platform/shared/held.h"

namespace shared {

namespace {

// The X keysyms of the keys below, by their X names; the platforms' tests
// check them against their own headers.
enum : uint32_t {
    kBackSpace = 0xff08, kTab = 0xff09, kISO_Left_Tab = 0xfe20, kKP_Enter = 0xff8d,
    kReturn = 0xff0d, kEscape = 0xff1b, kDelete = 0xffff, kKP_Delete = 0xff9f,
    kInsert = 0xff63, kKP_Insert = 0xff9e, kPrior = 0xff55, kKP_Prior = 0xff9a,
    kNext = 0xff56, kKP_Next = 0xff9b, kUp = 0xff52, kKP_Up = 0xff97, kDown = 0xff54,
    kKP_Down = 0xff99, kRight = 0xff53, kKP_Right = 0xff98, kLeft = 0xff51,
    kKP_Left = 0xff96, kHome = 0xff50, kKP_Home = 0xff95, kEnd = 0xff57, kKP_End = 0xff9c,
    kHelp = 0xff6a, kF1 = 0xffbe, kF10 = 0xffc7, kF11 = 0xffc8, kF12 = 0xffc9,
    kShift_L = 0xffe1, kShift_R = 0xffe2, kCaps_Lock = 0xffe5, kControl_L = 0xffe3,
    kControl_R = 0xffe4, kAlt_L = 0xffe9, kAlt_R = 0xffea, kISO_Level3_Shift = 0xfe03,
    kSuper_L = 0xffeb, kSuper_R = 0xffec, kSpace = 0x20,
};

struct RawKey {
    uint32_t keysym;
    uint16 code;
};

// The keys without a printable character; the first entry for a code is
// the keysym it is sent back as.
constexpr RawKey kRawKeys[] = {
    {kBackSpace, RAWKEY_BACKSPACE},
    {kTab, RAWKEY_TAB},
    {kISO_Left_Tab, RAWKEY_TAB},
    {kKP_Enter, RAWKEY_ENTER},
    {kReturn, RAWKEY_RETURN},
    {kEscape, RAWKEY_ESC},
    {kDelete, RAWKEY_DEL},
    {kKP_Delete, RAWKEY_DEL},
    {kInsert, RAWKEY_INSERT},
    {kKP_Insert, RAWKEY_INSERT},
    {kPrior, RAWKEY_PAGEUP},
    {kKP_Prior, RAWKEY_PAGEUP},
    {kNext, RAWKEY_PAGEDOWN},
    {kKP_Next, RAWKEY_PAGEDOWN},
    {kUp, RAWKEY_CRSRUP},
    {kKP_Up, RAWKEY_CRSRUP},
    {kDown, RAWKEY_CRSRDOWN},
    {kKP_Down, RAWKEY_CRSRDOWN},
    {kRight, RAWKEY_CRSRRIGHT},
    {kKP_Right, RAWKEY_CRSRRIGHT},
    {kLeft, RAWKEY_CRSRLEFT},
    {kKP_Left, RAWKEY_CRSRLEFT},
    {kHome, RAWKEY_HOME},
    {kKP_Home, RAWKEY_HOME},
    {kEnd, RAWKEY_END},
    {kKP_End, RAWKEY_END},
    {kHelp, RAWKEY_HELP},
    {kF11, RAWKEY_F11},
    {kF12, RAWKEY_F12},
    {kShift_L, RAWKEY_LSHIFT},
    {kShift_R, RAWKEY_RSHIFT},
    {kCaps_Lock, RAWKEY_CAPSLOCK},
    {kControl_L, RAWKEY_CONTROL},
    {kControl_R, RAWKEY_CONTROL},
    {kAlt_L, RAWKEY_LALT},
    {kAlt_R, RAWKEY_RALT},
    {kISO_Level3_Shift, RAWKEY_RALT},
    {kSuper_L, RAWKEY_LCOMMAND},
    {kSuper_R, RAWKEY_RCOMMAND},
};

std::optional<uint16> RawCodeOf(uint32_t keysym)
{
    if (keysym >= kF1 && keysym <= kF10) return (uint16)(RAWKEY_F1 + (keysym - kF1));
    for (const RawKey &k : kRawKeys)
        if (k.keysym == keysym) return k.code;
    return std::nullopt;
}

bool Printable(int c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }

}  // namespace

std::optional<Translated> FromKey(uint32_t keysym, int latin1, bool press)
{
    if (std::optional<uint16> raw = RawCodeOf(keysym))
        return Translated{IDCMP_RAWKEY, (uint16)(*raw | (press ? 0 : IECODE_UP_PREFIX))};
    // Control characters too (Ctrl+R gives 0x12): they come from keys that
    // carry a character.
    if (latin1 >= 0 && latin1 <= 0xFF) {
        if (!press) return std::nullopt;
        return Translated{IDCMP_VANILLAKEY, (uint16)latin1};
    }
    return std::nullopt;
}

std::optional<Translated> FromButton(unsigned button, bool press)
{
    const uint16 up = press ? 0 : IECODE_UP_PREFIX;
    switch (button) {
    case 1: return Translated{IDCMP_MOUSEBUTTONS, (uint16)(SELECTDOWN | up)};
    case 2: return Translated{IDCMP_MOUSEBUTTONS, (uint16)(MIDDLEDOWN | up)};
    case 3: return Translated{IDCMP_MOUSEBUTTONS, (uint16)(MENUDOWN | up)};
    }
    if (!press) return std::nullopt;
    switch (button) {
    case 4: return Translated{IDCMP_MOUSEBUTTONS, WHEELUP};
    case 5: return Translated{IDCMP_MOUSEBUTTONS, WHEELDOWN};
    case 6: return Translated{IDCMP_MOUSEBUTTONS, WHEELLEFT};
    case 7: return Translated{IDCMP_MOUSEBUTTONS, WHEELRIGHT};
    }
    return std::nullopt;
}

uint16 QualifierOf(unsigned held)
{
    uint16 q = 0;
    if (held & kShift) q |= IEQUALIFIER_LSHIFT;
    if (held & kLock) q |= IEQUALIFIER_CAPSLOCK;
    if (held & kControl) q |= IEQUALIFIER_CONTROL;
    if (held & kAlt) q |= IEQUALIFIER_LALT;
    if (held & kSuper) q |= IEQUALIFIER_LCOMMAND;
    if (held & kButton1) q |= IEQUALIFIER_LEFTBUTTON;
    if (held & kButton2) q |= IEQUALIFIER_MIDBUTTON;
    if (held & kButton3) q |= IEQUALIFIER_RBUTTON;
    return q;
}

std::optional<uint32_t> KeysymOfRaw(uint16 code)
{
    if (code >= RAWKEY_F1 && code <= RAWKEY_F10) return kF1 + (code - RAWKEY_F1);
    if (code == RAWKEY_SPACE) return kSpace;
    for (const RawKey &k : kRawKeys)
        if (k.code == code) return k.keysym;
    return std::nullopt;
}

std::optional<Typed> KeyOfCharacter(int c)
{
    if (Printable(c)) return Typed{(uint32_t)c, false};  // Latin-1 keysyms are the characters
    if (c >= 0 && c < 0x20) return Typed{(uint32_t)(c + 0x60), true};  // Ctrl+letter
    if (c == 0x7F) return Typed{kDelete, false};
    return std::nullopt;
}

}  // namespace shared
