#include "platform/x11/library/input_map.h"

#include "platform/input.h"

namespace qmx {

namespace {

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
        const std::optional<shared::Typed> typed = shared::KeyOfCharacter(m.Code & 0xFF);
        if (!typed) return 0;
        base.keysym = typed->keysym;
        if (typed->control) base.state |= kControl;
        out[0] = out[1] = base;
        out[0].press = true;
        return 2;
    }
    case IDCMP_RAWKEY: {
        std::optional<uint32_t> keysym = shared::KeysymOfRaw(m.Code & (uint16)~IECODE_UP_PREFIX);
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
