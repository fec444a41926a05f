#include "pointer_leaves.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstring>

namespace qmtest {

PointerLeaves::PointerLeaves(const std::string &display, unsigned long window)
{
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy) return;
    dpy_ = dpy;
    int event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode_, &event, &error) ||
        XIQueryVersion(dpy, &major, &minor) != Success)
        return;
    // The server's own master pointer is the user's; a program may add
    // others.
    int device = 0, count = 0;
    XIDeviceInfo *masters = XIQueryDevice(dpy, XIAllMasterDevices, &count);
    for (int i = 0; i < count; i++)
        if (masters[i].use == XIMasterPointer &&
            std::strcmp(masters[i].name, "Virtual core pointer") == 0)
            device = masters[i].deviceid;
    if (masters) XIFreeDeviceInfo(masters);
    if (device == 0) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_Leave);
    XIEventMask mask{XIAllMasterDevices, (int)sizeof bits, bits};
    XISelectEvents(dpy, window, &mask, 1);
    XSync(dpy, False);
    device_ = device;
}

PointerLeaves::~PointerLeaves()
{
    if (dpy_) XCloseDisplay(static_cast<Display *>(dpy_));
}

int PointerLeaves::Count()
{
    Display *dpy = static_cast<Display *>(dpy_);
    if (!dpy) return count_;
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        XGenericEventCookie &cookie = e.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_ ||
            !XGetEventData(dpy, &cookie))
            continue;
        if (cookie.evtype == XI_Leave &&
            static_cast<const XILeaveEvent *>(cookie.data)->deviceid == device_)
            count_++;
        XFreeEventData(dpy, &cookie);
    }
    return count_;
}

}  // namespace qmtest
