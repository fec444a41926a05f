#include "platform/x11/input/devices.h"

#include "platform/x11/input/owner_mark.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

namespace qmx {

namespace {

constexpr char kPrefix[] = "quadmirror-";
constexpr char kPointerSuffix[] = " pointer";

// The process id a master pointer's name carries, 0 for a name not ours.
long PidOf(const char *name)
{
    const std::size_t prefix = sizeof kPrefix - 1, suffix = sizeof kPointerSuffix - 1;
    const std::size_t n = std::strlen(name);
    if (n <= prefix + suffix || std::strncmp(name, kPrefix, prefix) != 0 ||
        std::strcmp(name + n - suffix, kPointerSuffix) != 0)
        return 0;
    long pid = 0;
    for (std::size_t i = prefix; i < n - suffix; i++) {
        if (name[i] < '0' || name[i] > '9' || pid > 1000000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

void RemoveMaster(Display *dpy, int pointer)
{
    XIRemoveMasterInfo remove{};
    remove.type = XIRemoveMaster;
    remove.deviceid = pointer;
    remove.return_mode = XIFloating;
    XIChangeHierarchy(dpy, reinterpret_cast<XIAnyHierarchyChangeInfo *>(&remove), 1);
    XSync(dpy, False);
}

bool HasXi22(Display *dpy)
{
    int opcode, event, error;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error)) return false;
    int major = 2, minor = 2;
    return XIQueryVersion(dpy, &major, &minor) == Success &&
           (major > 2 || (major == 2 && minor >= 2));
}

}  // namespace

void RemoveStaleMasters(Display *dpy, Display *also)
{
    if (!HasXi22(dpy)) return;
    // Without the server's list of clients nothing tells a pair in use
    // from one left behind: none is removed.
    std::optional<std::unordered_set<unsigned long>> live = LiveClientBases(dpy);
    if (!live) return;
    // The server hands a gone client's place to the next one: a mark naming
    // one of this run's own connections was left by an earlier run.
    for (Display *own : {dpy, also})
        if (const std::optional<unsigned long> base = own ? OwnClientBase(own) : std::nullopt)
            live->erase(*base);
    int n = 0;
    XIDeviceInfo *info = XIQueryDevice(dpy, XIAllMasterDevices, &n);
    std::vector<int> stale;
    for (int i = 0; i < n; i++) {
        if (info[i].use != XIMasterPointer || !PidOf(info[i].name)) continue;
        const std::optional<unsigned long> owner = OwnerOf(dpy, info[i].deviceid);
        if (owner && !live->count(*owner)) stale.push_back(info[i].deviceid);
    }
    if (info) XIFreeDeviceInfo(info);
    for (int id : stale) RemoveMaster(dpy, id);
}

std::unique_ptr<DevicePair> DevicePair::Make(Display *dpy)
{
    if (!HasXi22(dpy)) return nullptr;
    std::string name = kPrefix + std::to_string((long)getpid());
    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = name.data();
    add.send_core = True;
    add.enable = True;
    // A refusal arrives as an error: counted, never printed as a fault.
    XIChangeHierarchy(dpy, reinterpret_cast<XIAnyHierarchyChangeInfo *>(&add), 1);
    XSync(dpy, False);
    std::unique_ptr<DevicePair> pair(new DevicePair(dpy, name));
    if (!pair->Find()) {
        if (pair->pointer_) RemoveMaster(dpy, pair->pointer_);
        pair->pointer_ = 0;
        return nullptr;
    }
    if (const std::optional<unsigned long> base = OwnClientBase(dpy)) {
        pair->mark_ = *base;
        MarkOwner(dpy, pair->pointer_, *base);
    }
    // Held keys of the program's own stay single presses.
    XkbChangeEnabledControls(dpy, (unsigned)pair->keyboard_, XkbRepeatKeysMask, 0);
    pair->map_ = XkbGetMap(dpy, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask,
                           (unsigned)pair->keyboard_);
    XSync(dpy, False);
    return pair;
}

bool DevicePair::Find()
{
    // The hierarchy request names no ids: they are found by name.
    int n = 0;
    XIDeviceInfo *info = XIQueryDevice(dpy_, XIAllDevices, &n);
    const std::string pointer = name_ + " pointer", keyboard = name_ + " keyboard";
    const std::string xtestPointer = name_ + " XTEST pointer",
                      xtestKeyboard = name_ + " XTEST keyboard";
    for (int i = 0; i < n; i++) {
        const char *d = info[i].name;
        if (pointer == d && info[i].use == XIMasterPointer) pointer_ = info[i].deviceid;
        if (keyboard == d && info[i].use == XIMasterKeyboard) keyboard_ = info[i].deviceid;
        if (xtestPointer == d) xtestPointer_ = info[i].deviceid;
        if (xtestKeyboard == d) xtestKeyboard_ = info[i].deviceid;
    }
    if (info) XIFreeDeviceInfo(info);
    return pointer_ && keyboard_ && xtestPointer_ && xtestKeyboard_;
}

DevicePair::~DevicePair()
{
    if (map_) XkbFreeKeyboard(map_, 0, True);
    Remove();
}

bool DevicePair::Intact() const
{
    if (!pointer_) return false;
    // Ids are reused: the id alone could be another run's pair by now.
    if (mark_) return OwnerOf(dpy_, pointer_) == mark_;
    int n = 0;
    XIDeviceInfo *info = XIQueryDevice(dpy_, pointer_, &n);
    const bool same = n == 1 && info[0].use == XIMasterPointer && name_ + " pointer" == info[0].name;
    if (info) XIFreeDeviceInfo(info);
    return same;
}

void DevicePair::Remove()
{
    if (pointer_ && Intact()) RemoveMaster(dpy_, pointer_);
    pointer_ = 0;
}

bool DevicePair::Owns(int device) const
{
    return device && (device == pointer_ || device == keyboard_ || device == xtestPointer_ ||
                      device == xtestKeyboard_);
}

unsigned DevicePair::Keycode(unsigned long keysym, bool *shift) const
{
    *shift = false;
    const XkbDescPtr map = map_;
    if (!map) return 0;
    unsigned found = 0;
    // The first group's plain level first, then its shifted one.
    for (int level = 0; level < 2 && !found; level++) {
        for (int code = map->min_key_code; code <= map->max_key_code && !found; code++) {
            if (XkbKeyNumGroups(map, code) < 1 || XkbKeyGroupWidth(map, code, 0) <= level) continue;
            if (XkbKeySymEntry(map, code, level, 0) == keysym) {
                found = (unsigned)code;
                *shift = level == 1;
            }
        }
    }
    return found;
}

unsigned DevicePair::ModsOf(unsigned keycode) const
{
    if (!map_ || !map_->map || !map_->map->modmap || keycode < map_->min_key_code ||
        keycode > map_->max_key_code)
        return 0;
    return map_->map->modmap[keycode];
}

unsigned DevicePair::SetterOf(unsigned mod) const
{
    if (!map_) return 0;
    for (int code = map_->min_key_code; code <= map_->max_key_code; code++) {
        if (!(ModsOf((unsigned)code) & mod) || XkbKeyNumGroups(map_, code) < 1) continue;
        const KeySym sym = XkbKeySymEntry(map_, code, 0, 0);
        if (sym != XK_Caps_Lock && sym != XK_Shift_Lock && sym != XK_Num_Lock) return (unsigned)code;
    }
    return 0;
}

}  // namespace qmx
