#include "wm_probe.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstdlib>

namespace qmtest {

WmProbe::WmProbe(const std::string &display) : dpy_(XOpenDisplay(display.c_str())) {}

WmProbe::~WmProbe()
{
    if (dpy_) XCloseDisplay(dpy_);
}

unsigned long WmProbe::Active()
{
    const Atom active = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    unsigned long w = 0;
    if (XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), active, 0, 1, False, AnyPropertyType,
                           &type, &format, &n, &after, &data) == Success &&
        data && n == 1 && format == 32)
        w = *reinterpret_cast<unsigned long *>(data);
    if (data) XFree(data);
    return w;
}

// The client window under a window manager's frame, or the window.
bool WmProbe::Holds(unsigned long top, unsigned long client)
{
    for (unsigned long w = client; w;) {
        if (w == top) return true;
        ::Window root, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, w, &root, &parent, &children, &n)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        w = parent;
    }
    return false;
}

// Masters that some client holds grabbed: each is tried for a grab of
// the test's own, let go at once.
std::vector<std::string> WmProbe::Grabbed()
{
    std::vector<std::string> held;
    int n = 0;
    XIDeviceInfo *info = XIQueryDevice(dpy_, XIAllMasterDevices, &n);
    for (int i = 0; i < n; i++) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XIEventMask mask{info[i].deviceid, (int)sizeof bits, bits};
        const int r = XIGrabDevice(dpy_, info[i].deviceid, DefaultRootWindow(dpy_), CurrentTime,
                                   None, XIGrabModeAsync, XIGrabModeAsync, False, &mask);
        if (r == GrabSuccess)
            XIUngrabDevice(dpy_, info[i].deviceid, CurrentTime);
        else
            held.push_back(info[i].name);
    }
    XIFreeDeviceInfo(info);
    XSync(dpy_, False);
    return held;
}

// Asks the window manager to close the active window, as a task bar does.
std::vector<std::string> WmProbe::Held()
{
    std::vector<std::string> held;
    int n = 0;
    XIDeviceInfo *info = XIQueryDevice(dpy_, XIAllMasterDevices, &n);
    for (int i = 0; i < n; i++) {
        if (info[i].use != XIMasterPointer) continue;
        ::Window root, child;
        double rx, ry, wx, wy;
        XIButtonState buttons{};
        XIModifierState mods;
        XIGroupState group;
        if (!XIQueryPointer(dpy_, info[i].deviceid, DefaultRootWindow(dpy_), &root, &child, &rx,
                            &ry, &wx, &wy, &buttons, &mods, &group))
            continue;
        for (int b = 0; b < buttons.mask_len; b++)
            if (buttons.mask[b]) {
                held.push_back(info[i].name);
                break;
            }
        free(buttons.mask);
    }
    XIFreeDeviceInfo(info);
    return held;
}

}  // namespace qmtest
