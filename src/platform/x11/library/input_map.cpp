#include "platform/x11/library/input_map.h"

#include <X11/keysym.h>

#include "platform/input.h"

namespace qmx {

namespace {

struct RawKey {
    unsigned long keysym;
    uint16 code;
};

// The keys without a printable character; the first entry for a code is
// the keysym it is sent back as.
constexpr RawKey kRawKeys[] = {
    {XK_BackSpace, RAWKEY_BACKSPACE},
    {XK_Tab, RAWKEY_TAB},
    {XK_ISO_Left_Tab, RAWKEY_TAB},
    {XK_KP_Enter, RAWKEY_ENTER},
    {XK_Return, RAWKEY_RETURN},
    {XK_Escape, RAWKEY_ESC},
    {XK_Delete, RAWKEY_DEL},
    {XK_KP_Delete, RAWKEY_DEL},
    {XK_Insert, RAWKEY_INSERT},
    {XK_KP_Insert, RAWKEY_INSERT},
    {XK_Prior, RAWKEY_PAGEUP},
    {XK_KP_Prior, RAWKEY_PAGEUP},
    {XK_Next, RAWKEY_PAGEDOWN},
    {XK_KP_Next, RAWKEY_PAGEDOWN},
    {XK_Up, RAWKEY_CRSRUP},
    {XK_KP_Up, RAWKEY_CRSRUP},
    {XK_Down, RAWKEY_CRSRDOWN},
    {XK_KP_Down, RAWKEY_CRSRDOWN},
    {XK_Right, RAWKEY_CRSRRIGHT},
    {XK_KP_Right, RAWKEY_CRSRRIGHT},
    {XK_Left, RAWKEY_CRSRLEFT},
    {XK_KP_Left, RAWKEY_CRSRLEFT},
    {XK_Home, RAWKEY_HOME},
    {XK_KP_Home, RAWKEY_HOME},
    {XK_End, RAWKEY_END},
    {XK_KP_End, RAWKEY_END},
    {XK_Help, RAWKEY_HELP},
    {XK_F11, RAWKEY_F11},
    {XK_F12, RAWKEY_F12},
    {XK_Shift_L, RAWKEY_LSHIFT},
    {XK_Shift_R, RAWKEY_RSHIFT},
    {XK_Caps_Lock, RAWKEY_CAPSLOCK},
    {XK_Control_L, RAWKEY_CONTROL},
    {XK_Control_R, RAWKEY_CONTROL},
    {XK_Alt_L, RAWKEY_LALT},
    {XK_Alt_R, RAWKEY_RALT},
    {XK_ISO_Level3_Shift, RAWKEY_RALT},
    {XK_Super_L, RAWKEY_LCOMMAND},
    {XK_Super_R, RAWKEY_RCOMMAND},
};

std::optional<uint16> RawCodeOf(unsigned long keysym)
{
    if (keysym >= XK_F1 && keysym <= XK_F10) return (uint16)(RAWKEY_F1 + (keysym - XK_F1));
    for (const RawKey &k : kRawKeys)
        if (k.keysym == keysym) return k.code;
    return std::nullopt;
}

std::optional<unsigned long> KeysymOfRaw(uint16 code)
{
    if (code >= RAWKEY_F1 && code <= RAWKEY_F10) return XK_F1 + (code - RAWKEY_F1);
    if (code == RAWKEY_SPACE) return XK_space;
    for (const RawKey &k : kRawKeys)
        if (k.code == code) return k.keysym;
    return std::nullopt;
}

bool Printable(int c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }

unsigned StateOf(uint16 q)
{
    unsigned s = 0;
    if (q & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) s |= kShift;
    if (q & IEQUALIFIER_CAPSLOCK) s |= kLock;
    if (q & IEQUALIFIER_CONTROL) s |= kControl;
    if (q & (IEQUALIFIER_LALT | IEQUALIFIER_RALT)) s |= kAlt;
    if (q & (IEQUALIFIER_LCOMMAND | IEQUALIFIER_RCOMMAND)) s |= kSuper;
    if (q & IEQUALIFIER_LEFTBUTTON) s |= kButton1;
    if (q & IEQUALIFIER_MIDBUTTON) s |= kButton2;
    if (q & IEQUALIFIER_RBUTTON) s |= kButton3;
    return s;
}

}  // namespace

std::optional<Translated> FromKey(unsigned long keysym, int latin1, bool press)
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

int ToSynthetic(const IntuiMessage &m, int x, int y, SyntheticInput out[2])
{
    using Kind = SyntheticInput::Kind;
    SyntheticInput base{.x = x, .y = y, .state = StateOf(m.Qualifier)};
    switch (m.Class) {
    case IDCMP_MOUSEMOVE:
        out[0] = base;
        out[0].kind = Kind::Motion;
        return 1;
    case IDCMP_MOUSEBUTTONS: {
        base.kind = Kind::Button;
        static constexpr struct {
            uint16 code;
            unsigned button;
        } buttons[] = {{SELECTDOWN, 1}, {MIDDLEDOWN, 2}, {MENUDOWN, 3},  {WHEELUP, 4},
                       {WHEELDOWN, 5},  {WHEELLEFT, 6},  {WHEELRIGHT, 7}};
        const uint16 code = m.Code & (uint16)~IECODE_UP_PREFIX;
        for (const auto &b : buttons) {
            if (b.code != code) continue;
            base.button = b.button;
            out[0] = out[1] = base;
            out[0].press = true;
            if (b.button >= 4) return 2;  // a notch is a press and a release
            out[0].press = !(m.Code & IECODE_UP_PREFIX);
            return 1;
        }
        return 0;
    }
    case IDCMP_VANILLAKEY: {
        base.kind = Kind::Key;
        const int c = m.Code & 0xFF;
        if (Printable(c)) {
            base.keysym = (unsigned long)c;  // Latin-1 keysyms are the characters
        } else if (c < 0x20) {
            base.keysym = (unsigned long)(c + 0x60);  // Ctrl+letter
            base.state |= kControl;
        } else if (c == 0x7F) {
            base.keysym = XK_Delete;
        } else {
            return 0;
        }
        out[0] = out[1] = base;
        out[0].press = true;
        return 2;
    }
    case IDCMP_RAWKEY: {
        std::optional<unsigned long> keysym = KeysymOfRaw(m.Code & (uint16)~IECODE_UP_PREFIX);
        if (!keysym) return 0;
        base.kind = Kind::Key;
        base.keysym = *keysym;
        base.press = !(m.Code & IECODE_UP_PREFIX);
        out[0] = base;
        return 1;
    }
    }
    return 0;
}

}  // namespace qmx
