#include "shortcut.h"

#include <X11/Xlib.h>

namespace qmtest {

Shortcut::Shortcut(const std::string &display, const std::string &key)
{
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy) return;
    dpy_ = dpy;
    const KeySym sym = XStringToKeysym(key.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (!code) return;
    // Asynchronous, as managers grab: the keys go on as the user types.
    XGrabKey(dpy, code, Mod1Mask, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync);
    XSync(dpy, False);
    ok_ = true;
}

Shortcut::~Shortcut()
{
    if (dpy_) XCloseDisplay(static_cast<Display *>(dpy_));
}

}  // namespace qmtest
