#include "forger.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qmtest {

namespace {

Display *D(void *dpy) { return static_cast<Display *>(dpy); }

bool Send(Display *dpy, Window window, long mask, XEvent &e)
{
    const bool sent = XSendEvent(dpy, window, True, mask, &e) != 0;
    XSync(dpy, False);
    return sent;
}

}  // namespace

Forger::Forger(const std::string &display) { dpy_ = XOpenDisplay(display.c_str()); }

Forger::~Forger()
{
    if (dpy_) XCloseDisplay(D(dpy_));
}

bool Forger::Key(WindowId window, char c)
{
    Display *dpy = D(dpy_);
    const KeySym keysym = (unsigned char)c;  // Latin-1 keysyms are the characters
    const KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (!code) return false;
    const bool shifted = XkbKeycodeToKeysym(dpy, code, 0, 0) != keysym;
    XEvent e{};
    e.xkey.display = dpy;
    e.xkey.window = (Window)window;
    e.xkey.root = DefaultRootWindow(dpy);
    e.xkey.keycode = code;
    e.xkey.state = shifted ? ShiftMask : 0;
    e.xkey.same_screen = True;
    e.xkey.time = CurrentTime;
    e.type = KeyPress;
    if (!Send(dpy, (Window)window, KeyPressMask, e)) return false;
    e.type = KeyRelease;
    return Send(dpy, (Window)window, KeyReleaseMask, e);
}

bool Forger::Click(WindowId window, int x, int y)
{
    Display *dpy = D(dpy_);
    XEvent e{};
    e.xbutton.display = dpy;
    e.xbutton.window = (Window)window;
    e.xbutton.root = DefaultRootWindow(dpy);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    e.type = ButtonPress;
    if (!Send(dpy, (Window)window, ButtonPressMask, e)) return false;
    e.type = ButtonRelease;
    e.xbutton.state = Button1Mask;
    return Send(dpy, (Window)window, ButtonReleaseMask, e);
}

bool Forger::Destroyed(WindowId window)
{
    Display *dpy = D(dpy_);
    XEvent e{};
    e.type = DestroyNotify;
    e.xdestroywindow.display = dpy;
    e.xdestroywindow.event = (Window)window;
    e.xdestroywindow.window = (Window)window;
    return Send(dpy, (Window)window, StructureNotifyMask, e);
}

bool Forger::SetClientList(const std::vector<WindowId> &ids)
{
    Display *dpy = D(dpy_);
    const std::vector<long> items(ids.begin(), ids.end());
    XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST", False),
                    XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(items.data()), (int)items.size());
    XSync(dpy, False);
    return true;
}

bool Forger::Flood(char c, int n)
{
    Display *dpy = D(dpy_);
    const KeyCode code = XKeysymToKeycode(dpy, (unsigned char)c);
    if (!code) return false;
    for (int i = 0; i < n; i++) {
        XTestFakeKeyEvent(dpy, code, True, 0);
        XTestFakeKeyEvent(dpy, code, False, 0);
        if (i % 1000 == 999) XSync(dpy, False);
    }
    XSync(dpy, False);
    return true;
}

WindowId Forger::Root() const { return DefaultRootWindow(D(dpy_)); }

}  // namespace qmtest
