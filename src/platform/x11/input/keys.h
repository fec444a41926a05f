// Which key and which modifiers give a keysym on the keymap the source
// reads its keys with, and the keyboard state a toolkit is told of.
//
// A client looks a keycode up in its core keyboard's map (the user's),
// under the modifiers of the event: those of the keyboard that typed, the
// program's own.  So the key is chosen from the user's map, and the
// modifiers its level needs are made to hold on the program's keyboard:
// of the keys giving the keysym, the one needing the fewest changes to
// what that keyboard holds now.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <optional>

namespace qmx {

// The core keyboard's map as clients see it, kept current.
class SourceKeymap {
public:
    // dpy: a connection whose core keyboard is the user's.
    explicit SourceKeymap(Display *dpy);
    ~SourceKeymap();
    SourceKeymap(const SourceKeymap &) = delete;
    SourceKeymap &operator=(const SourceKeymap &) = delete;

    // The map is read again before the next choice.
    void Stale() { stale_ = true; }
    int Device() const { return device_; }
    // The map's keycode giving keysym in its first group with no modifier.
    unsigned Plain(unsigned long keysym);

    struct Choice {
        unsigned keycode = 0;
        unsigned mask = 0;  // the modifiers that choose the key's level
        unsigned mods = 0;  // those of mask that must hold (the rest must not)
    };
    // mods: what the typing keyboard holds now; changeable(set, clear)
    // says whether the modifiers can be set and cleared there.  None when
    // no key of the map gives keysym.
    template <typename Changeable>
    std::optional<Choice> Choose(unsigned long keysym, unsigned mods, Changeable changeable);

private:
    bool Load();
    unsigned LevelOf(unsigned keycode, unsigned mods) const;

    Display *dpy_;
    XkbDescPtr map_ = nullptr;
    int device_ = 0;
    bool stale_ = true;
};

// Tells the client that owns window that its core keyboard (device) is in
// state, as the server would on a change: toolkits that look characters up
// in the state they follow (Qt) rather than the event's then see the
// modifiers of the key that follows.  Sent from dpy.
void TellKeyboardState(Display *dpy, Window window, int device, const XkbStateRec &state);

template <typename Changeable>
std::optional<SourceKeymap::Choice> SourceKeymap::Choose(unsigned long keysym, unsigned mods,
                                                         Changeable changeable)
{
    if (stale_ && !Load()) return std::nullopt;
    std::optional<Choice> best;
    int bestCost = 0;
    for (int code = map_->min_key_code; code <= map_->max_key_code; code++) {
        if (XkbKeyNumGroups(map_, code) < 1) continue;
        const XkbKeyTypePtr type = XkbKeyKeyType(map_, code, 0);
        const unsigned mask = type->mods.mask;
        // The modifiers as they stand first, then none, then each of the
        // type's entries.
        unsigned tries[1 + 1 + 32];
        int n = 0;
        tries[n++] = mods & mask;
        tries[n++] = 0;
        for (int e = 0; e < type->map_count && n < (int)(sizeof tries / sizeof *tries); e++)
            if (type->map[e].active) tries[n++] = type->map[e].mods.mask & mask;
        for (int i = 0; i < n; i++) {
            const unsigned want = tries[i];
            const unsigned level = LevelOf((unsigned)code, want);
            if (level >= (unsigned)XkbKeyGroupWidth(map_, code, 0) ||
                XkbKeySymEntry(map_, code, level, 0) != keysym)
                continue;
            const unsigned set = want & ~mods, clear = (mods & mask) & ~want;
            const int cost = changeable(set, clear);
            if (cost < 0 || (best && cost >= bestCost)) continue;
            best = Choice{(unsigned)code, mask, want};
            bestCost = cost;
        }
    }
    return best;
}

}  // namespace qmx
