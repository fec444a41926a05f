#include "platform/wayland/input/echo.h"

#include <xkbcommon/xkbcommon.h>

namespace qmw {

void EchoFilter::Expect(uint32_t keysym, bool pressed, Clock::time_point now)
{
    // The oldest gives way when all are waiting.
    sent_[next_] = {xkb_keysym_to_lower(keysym), pressed, now + kWait, true};
    next_ = (next_ + 1) % kMost;
}

bool EchoFilter::Take(uint32_t keysym, bool pressed, Clock::time_point now)
{
    const uint32_t key = xkb_keysym_to_lower(keysym);
    for (Sent &s : sent_) {
        if (!s.used) continue;
        if (now > s.until) {
            s.used = false;
            continue;
        }
        if (s.keysym == key && s.pressed == pressed) {
            s.used = false;
            return true;
        }
    }
    return false;
}

}  // namespace qmw
