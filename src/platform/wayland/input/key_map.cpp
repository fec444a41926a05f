#include "platform/wayland/input/key_map.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/input.h"

namespace qmw {

namespace {

struct RawKey {
    uint32_t keysym;
    uint16 code;
};

// The keys without a printable character; the first entry for a code is
// the keysym it is sent back as.  The same table as X11's: xkb keysyms are
// X keysyms.
constexpr RawKey kRawKeys[] = {
    {XKB_KEY_BackSpace, RAWKEY_BACKSPACE},
    {XKB_KEY_Tab, RAWKEY_TAB},
    {XKB_KEY_ISO_Left_Tab, RAWKEY_TAB},
    {XKB_KEY_KP_Enter, RAWKEY_ENTER},
    {XKB_KEY_Return, RAWKEY_RETURN},
    {XKB_KEY_Escape, RAWKEY_ESC},
    {XKB_KEY_Delete, RAWKEY_DEL},
    {XKB_KEY_KP_Delete, RAWKEY_DEL},
    {XKB_KEY_Insert, RAWKEY_INSERT},
    {XKB_KEY_KP_Insert, RAWKEY_INSERT},
    {XKB_KEY_Prior, RAWKEY_PAGEUP},
    {XKB_KEY_KP_Prior, RAWKEY_PAGEUP},
    {XKB_KEY_Next, RAWKEY_PAGEDOWN},
    {XKB_KEY_KP_Next, RAWKEY_PAGEDOWN},
    {XKB_KEY_Up, RAWKEY_CRSRUP},
    {XKB_KEY_KP_Up, RAWKEY_CRSRUP},
    {XKB_KEY_Down, RAWKEY_CRSRDOWN},
    {XKB_KEY_KP_Down, RAWKEY_CRSRDOWN},
    {XKB_KEY_Right, RAWKEY_CRSRRIGHT},
    {XKB_KEY_KP_Right, RAWKEY_CRSRRIGHT},
    {XKB_KEY_Left, RAWKEY_CRSRLEFT},
    {XKB_KEY_KP_Left, RAWKEY_CRSRLEFT},
    {XKB_KEY_Home, RAWKEY_HOME},
    {XKB_KEY_KP_Home, RAWKEY_HOME},
    {XKB_KEY_End, RAWKEY_END},
    {XKB_KEY_KP_End, RAWKEY_END},
    {XKB_KEY_Help, RAWKEY_HELP},
    {XKB_KEY_F11, RAWKEY_F11},
    {XKB_KEY_F12, RAWKEY_F12},
    {XKB_KEY_Shift_L, RAWKEY_LSHIFT},
    {XKB_KEY_Shift_R, RAWKEY_RSHIFT},
    {XKB_KEY_Caps_Lock, RAWKEY_CAPSLOCK},
    {XKB_KEY_Control_L, RAWKEY_CONTROL},
    {XKB_KEY_Control_R, RAWKEY_CONTROL},
    {XKB_KEY_Alt_L, RAWKEY_LALT},
    {XKB_KEY_Alt_R, RAWKEY_RALT},
    {XKB_KEY_ISO_Level3_Shift, RAWKEY_RALT},
    {XKB_KEY_Super_L, RAWKEY_LCOMMAND},
    {XKB_KEY_Super_R, RAWKEY_RCOMMAND},
};

std::optional<uint16> RawCodeOf(uint32_t keysym)
{
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F10)
        return (uint16)(RAWKEY_F1 + (keysym - XKB_KEY_F1));
    for (const RawKey &k : kRawKeys)
        if (k.keysym == keysym) return k.code;
    return std::nullopt;
}

std::optional<uint32_t> KeysymOfRaw(uint16 code)
{
    if (code >= RAWKEY_F1 && code <= RAWKEY_F10) return XKB_KEY_F1 + (code - RAWKEY_F1);
    if (code == RAWKEY_SPACE) return XKB_KEY_space;
    for (const RawKey &k : kRawKeys)
        if (k.code == code) return k.keysym;
    return std::nullopt;
}

bool Printable(int c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }

}  // namespace

std::optional<Translated> FromKey(uint32_t keysym, int latin1, bool press)
{
    if (std::optional<uint16> raw = RawCodeOf(keysym))
        return Translated{IDCMP_RAWKEY, (uint16)(*raw | (press ? 0 : IECODE_UP_PREFIX))};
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

unsigned ButtonOfEvdev(uint32_t code)
{
    switch (code) {
    case BTN_LEFT: return 1;
    case BTN_MIDDLE: return 2;
    case BTN_RIGHT: return 3;
    }
    return 0;
}

uint16 QualifierOf(unsigned state)
{
    uint16 q = 0;
    if (state & kShift) q |= IEQUALIFIER_LSHIFT;
    if (state & kLock) q |= IEQUALIFIER_CAPSLOCK;
    if (state & kControl) q |= IEQUALIFIER_CONTROL;
    if (state & kAlt) q |= IEQUALIFIER_LALT;
    if (state & kSuper) q |= IEQUALIFIER_LCOMMAND;
    if (state & kButton1) q |= IEQUALIFIER_LEFTBUTTON;
    if (state & kButton2) q |= IEQUALIFIER_MIDBUTTON;
    if (state & kButton3) q |= IEQUALIFIER_RBUTTON;
    return q;
}

int ToActions(const IntuiMessage &m, Action out[4])
{
    using Kind = Action::Kind;
    switch (m.Class) {
    case IDCMP_MOUSEMOVE: out[0] = {}; return 1;
    case IDCMP_MOUSEBUTTONS: {
        out[0] = {};
        const uint16 code = m.Code & (uint16)~IECODE_UP_PREFIX;
        const bool pressed = !(m.Code & IECODE_UP_PREFIX);
        Action a;
        switch (code) {
        case SELECTDOWN: a = {Kind::Button, BTN_LEFT, pressed}; break;
        case MIDDLEDOWN: a = {Kind::Button, BTN_MIDDLE, pressed}; break;
        case MENUDOWN: a = {Kind::Button, BTN_RIGHT, pressed}; break;
        case WHEELUP: a = {Kind::Wheel, 0, true, 0, -1}; break;
        case WHEELDOWN: a = {Kind::Wheel, 0, true, 0, 1}; break;
        case WHEELLEFT: a = {Kind::Wheel, 0, true, -1, 0}; break;
        case WHEELRIGHT: a = {Kind::Wheel, 0, true, 1, 0}; break;
        default: return 0;
        }
        out[1] = a;
        return 2;
    }
    case IDCMP_VANILLAKEY: {
        const int c = m.Code & 0xFF;
        uint32_t keysym = 0;
        bool control = false;
        if (Printable(c)) {
            keysym = (uint32_t)c;  // Latin-1 keysyms are the characters
        } else if (c < 0x20) {
            keysym = (uint32_t)(c + 0x60);  // Ctrl+letter
            control = true;
        } else if (c == 0x7F) {
            keysym = XKB_KEY_Delete;
        } else {
            return 0;
        }
        int n = 0;
        if (control) out[n++] = {Kind::Key, XKB_KEY_Control_L, true};
        out[n++] = {Kind::Key, keysym, true};
        out[n++] = {Kind::Key, keysym, false};
        if (control) out[n++] = {Kind::Key, XKB_KEY_Control_L, false};
        return n;
    }
    case IDCMP_RAWKEY: {
        std::optional<uint32_t> keysym = KeysymOfRaw(m.Code & (uint16)~IECODE_UP_PREFIX);
        if (!keysym) return 0;
        out[0] = {Kind::Key, *keysym, !(m.Code & IECODE_UP_PREFIX)};
        return 1;
    }
    }
    return 0;
}

}  // namespace qmw
