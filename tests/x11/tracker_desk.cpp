#include "tracker_desk.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qmtest {

namespace {

Display *D(void *dpy) { return static_cast<Display *>(dpy); }

}  // namespace

Desk::Desk(const std::string &display) { dpy_ = XOpenDisplay(display.c_str()); }

Desk::~Desk()
{
    if (dpy_) XCloseDisplay(D(dpy_));
}

void Desk::ActAsManager()
{
    Display *dpy = D(dpy_);
    const ::Window root = DefaultRootWindow(dpy);
    const ::Window check = XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom name = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    for (::Window w : {root, check})
        XChangeProperty(dpy, w, name, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&check), 1);
    XSync(dpy, False);
}

void Desk::StopManaging()
{
    Display *dpy = D(dpy_);
    XDeleteProperty(dpy, DefaultRootWindow(dpy),
                    XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False));
    XSync(dpy, False);
}

unsigned long Desk::OpenOverride()
{
    Display *dpy = D(dpy_);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    const ::Window w = XCreateWindow(dpy, DefaultRootWindow(dpy), 10, 10, 50, 40, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect, &attrs);
    XMapWindow(dpy, w);
    XSync(dpy, False);
    return w;
}

void Desk::Reparent(unsigned long window, unsigned long parent)
{
    XReparentWindow(D(dpy_), window, parent, 0, 0);
    XSync(D(dpy_), False);
}

std::vector<unsigned long> Desk::Open(int n)
{
    Display *dpy = D(dpy_);
    std::vector<unsigned long> ids;
    for (int i = 0; i < n; i++) {
        const ::Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), (i * 7) % 1000,
                                               (i * 13) % 700, 40, 30, 0, 0, 0xFFFFFF);
        XStoreName(dpy, w, "qm-bench-window");
        XMapWindow(dpy, w);
        ids.push_back(w);
    }
    XSync(dpy, False);
    return ids;
}

void Desk::SetClientList(const std::vector<unsigned long> &ids)
{
    Display *dpy = D(dpy_);
    const std::vector<long> items(ids.begin(), ids.end());
    XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST", False),
                    XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(items.data()), (int)items.size());
    XSync(dpy, False);
}

void Desk::Map(unsigned long window, bool mapped)
{
    if (mapped)
        XMapWindow(D(dpy_), window);
    else
        XUnmapWindow(D(dpy_), window);
    XSync(D(dpy_), False);
}

void Desk::Destroy(unsigned long window)
{
    XDestroyWindow(D(dpy_), window);
    XSync(D(dpy_), False);
}

std::pair<unsigned long, unsigned long> Desk::OpenFramed()
{
    Display *dpy = D(dpy_);
    const ::Window root = DefaultRootWindow(dpy);
    const ::Window client = XCreateSimpleWindow(dpy, root, 0, 0, 60, 40, 0, 0, 0xFFFFFF);
    XStoreName(dpy, client, "qm-framed");
    const ::Window frame = XCreateSimpleWindow(dpy, root, 100, 100, 70, 70, 0, 0, 0x808080);
    XReparentWindow(dpy, client, frame, 5, 25);
    XMapWindow(dpy, client);
    XMapWindow(dpy, frame);
    XSync(dpy, False);
    return {frame, client};
}

void Desk::SetWmState(unsigned long window)
{
    Display *dpy = D(dpy_);
    const Atom state = XInternAtom(dpy, "WM_STATE", False);
    const long value[2] = {NormalState, None};
    XChangeProperty(dpy, window, state, state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(value), 2);
    XSync(dpy, False);
}

void Desk::Sync() { XSync(D(dpy_), False); }

}  // namespace qmtest
