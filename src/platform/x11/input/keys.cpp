#include "platform/x11/input/keys.h"

#include <X11/Xlibint.h>
#include <X11/Xproto.h>
#include <X11/extensions/XKBproto.h>

#include <cstring>

namespace qmx {

SourceKeymap::SourceKeymap(Display *dpy) : dpy_(dpy) { Load(); }

SourceKeymap::~SourceKeymap()
{
    if (map_) XkbFreeKeyboard(map_, 0, True);
}

bool SourceKeymap::Load()
{
    XkbDescPtr map = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!map) return map_ != nullptr;  // the last map read, rather than none
    if (map_) XkbFreeKeyboard(map_, 0, True);
    map_ = map;
    device_ = map->device_spec;
    stale_ = false;
    return true;
}

unsigned SourceKeymap::LevelOf(unsigned keycode, unsigned mods) const
{
    const XkbKeyTypePtr type = XkbKeyKeyType(map_, keycode, 0);
    const unsigned chosen = mods & type->mods.mask;
    for (int e = 0; e < type->map_count; e++)
        if (type->map[e].active && type->map[e].mods.mask == chosen) return type->map[e].level;
    return 0;
}

unsigned SourceKeymap::Plain(unsigned long keysym)
{
    if (stale_ && !Load()) return 0;
    for (int code = map_->min_key_code; code <= map_->max_key_code; code++)
        if (XkbKeyNumGroups(map_, code) >= 1 && XkbKeyGroupWidth(map_, code, 0) >= 1 &&
            XkbKeySymEntry(map_, code, LevelOf((unsigned)code, 0), 0) == keysym)
            return (unsigned)code;
    return 0;
}

namespace {

// The event travels as the server's own bytes: Xlib has no conversion of
// its own for XKB events it sends.
constexpr int kWireAt = 4;  // in XEvent's pad, clear of its type

Status WireOf(Display *, XEvent *event, xEvent *wire)
{
    std::memcpy(wire, &event->pad[kWireAt], sizeof *wire);
    return True;
}

}  // namespace

void TellKeyboardState(Display *dpy, Window window, int device, const XkbStateRec &state)
{
    int opcode = 0, base = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(dpy, &opcode, &base, &error, &major, &minor)) return;
    xkbStateNotify wire{};
    wire.type = (BYTE)base;
    wire.xkbType = XkbStateNotify;
    wire.deviceID = (CARD8)device;
    wire.mods = state.mods;
    wire.baseMods = state.base_mods;
    wire.latchedMods = state.latched_mods;
    wire.lockedMods = state.locked_mods;
    wire.group = state.group;
    wire.baseGroup = (INT16)state.base_group;
    wire.latchedGroup = (INT16)state.latched_group;
    wire.lockedGroup = state.locked_group;
    wire.compatState = state.compat_state;
    wire.lookupMods = state.lookup_mods;
    wire.compatLookupMods = state.compat_lookup_mods;
    wire.changed = XkbModifierStateMask;
    static_assert(sizeof wire == sizeof(xEvent));
    XEvent event{};
    event.type = base;
    std::memcpy(&event.pad[kWireAt], &wire, sizeof wire);
    XESetEventToWire(dpy, base, WireOf);
    // No mask: to the client that made the window, and to no other.
    XSendEvent(dpy, window, False, 0, &event);
}

}  // namespace qmx
