#include "platform/wayland/input/key_map.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/input.h"

namespace qmw {

unsigned ButtonOfEvdev(uint32_t code)
{
    switch (code) {
    case BTN_LEFT: return 1;
    case BTN_MIDDLE: return 2;
    case BTN_RIGHT: return 3;
    }
    return 0;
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
        const std::optional<shared::Typed> typed = shared::KeyOfCharacter(m.Code & 0xFF);
        if (!typed) return 0;
        const uint32_t keysym = typed->keysym;
        const bool control = typed->control;
        int n = 0;
        if (control) out[n++] = {Kind::Key, XKB_KEY_Control_L, true};
        out[n++] = {Kind::Key, keysym, true};
        out[n++] = {Kind::Key, keysym, false};
        if (control) out[n++] = {Kind::Key, XKB_KEY_Control_L, false};
        return n;
    }
    case IDCMP_RAWKEY: {
        std::optional<uint32_t> keysym = shared::KeysymOfRaw(m.Code & (uint16)~IECODE_UP_PREFIX);
        if (!keysym) return 0;
        out[0] = {Kind::Key, *keysym, !(m.Code & IECODE_UP_PREFIX)};
        return 1;
    }
    }
    return 0;
}

}  // namespace qmw
