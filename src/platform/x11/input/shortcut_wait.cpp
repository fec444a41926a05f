#include "platform/x11/input/shortcut_wait.h"

#include <X11/XKBlib.h>

#include <chrono>
#include <thread>

namespace qmx {

namespace {

constexpr unsigned kShortcutMods = ControlMask | Mod1Mask | Mod4Mask;
// A person lets a shortcut go within this, mostly; the program draws
// nothing meanwhile, so it waits no longer.
constexpr auto kLongest = std::chrono::seconds(1);
constexpr auto kStep = std::chrono::milliseconds(2);

}  // namespace

void ShortcutWait::Before(unsigned mods)
{
    const auto until = std::chrono::steady_clock::now() + kLongest;
    for (;;) {
        XkbStateRec user{};
        if (XkbGetState(dpy_, (unsigned)keyboard_, &user) != Success) return;
        const unsigned held = user.mods & kShortcutMods & ~mods;
        if (held != outlasted_) outlasted_ = 0;
        if (!held || held == outlasted_) return;
        if (std::chrono::steady_clock::now() >= until) {
            outlasted_ = held;
            return;
        }
        std::this_thread::sleep_for(kStep);
    }
}

}  // namespace qmx
