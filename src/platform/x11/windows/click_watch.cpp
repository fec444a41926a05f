#include "platform/x11/windows/click_watch.h"

#include <X11/extensions/XInput2.h>

#include "platform/x11/connection/xlib.h"

namespace qmx {

bool WatchClicks(Conn &conn)
{
    XState &x = conn.X();
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(x.dpy, "XInputExtension", &opcode, &event, &error)) return false;
    int major = 2, minor = 2;
    // Raw events reach a client that grabs nothing only from 2.2 on.
    if (XIQueryVersion(x.dpy, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return false;
    x.xiOpcode = opcode;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, (int)sizeof bits, bits};
    ErrorTrap trap(conn);
    XISelectEvents(x.dpy, x.root, &mask, 1);
    return !trap.Failed();
}

namespace {

int MasterOf(Display *dpy, int device)
{
    int n = 0;
    XIDeviceInfo *info = XIQueryDevice(dpy, device, &n);
    int master = 0;
    if (info && n == 1)
        master = info->use == XIMasterPointer  ? device
                 : info->use == XISlavePointer ? info->attachment
                                               : 0;
    if (info) XIFreeDeviceInfo(info);
    return master;
}

// A menu or a tooltip is no window to pick.
XWin Pickable(XState &x, ::Window child)
{
    if (child == None) return 0;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x.dpy, child, &a) || a.override_redirect) return 0;
    return child;
}

}  // namespace

XWin TopLevelUnder(Conn &conn, int device)
{
    XState &x = conn.X();
    ErrorTrap gone(conn);
    // A raw event may name the slave that pressed: its master has the place.
    device = MasterOf(x.dpy, device);
    if (gone.Failed() || device == 0) return 0;
    ::Window root = 0, child = 0;
    double rx, ry, wx, wy;
    XIButtonState buttons{};
    XIModifierState mods{};
    XIGroupState group{};
    ErrorTrap trap(conn);
    const Bool same = XIQueryPointer(x.dpy, device, x.root, &root, &child, &rx, &ry, &wx, &wy,
                                     &buttons, &mods, &group);
    if (buttons.mask) XFree(buttons.mask);
    if (trap.Failed() || !same) return 0;
    return Pickable(x, child);
}

XWin TopLevelUnderCorePointer(Conn &conn)
{
    XState &x = conn.X();
    ::Window root = 0, child = 0;
    int rx, ry, wx, wy;
    unsigned mask;
    ErrorTrap trap(conn);
    const Bool same = XQueryPointer(x.dpy, x.root, &root, &child, &rx, &ry, &wx, &wy, &mask);
    if (trap.Failed() || !same) return 0;
    return Pickable(x, child);
}

}  // namespace qmx
