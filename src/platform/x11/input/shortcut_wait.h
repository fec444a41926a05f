// Holds a forwarded key back while the user holds a shortcut.
//
// While a passive grab holds the user's keyboard (a window manager's
// shortcut such as Alt+F4, its key still down), the server gives a key
// event it delivers to any client the modifiers of that client's core
// keyboard, the user's, in place of those of the keyboard that typed: a key
// of the program's own keyboard sent then would reach the source as
// Alt+key, and xterm would type "ì" for "l".  Shortcuts are held with Alt,
// Super or Control, so a key whose modifiers lack one the user holds waits
// until the user lets go, for a moment at most; a hold that outlasts that
// moment is not waited for again until it changes.
#pragma once

#include <X11/Xlib.h>

namespace qmx {

class ShortcutWait {
public:
    // userKeyboard: the core keyboard's device, whose grabs clients see.
    ShortcutWait(Display *dpy, int userKeyboard) : dpy_(dpy), keyboard_(userKeyboard) {}

    // Returns once the key, to be pressed with mods (core state bits), can
    // arrive as it is.
    void Before(unsigned mods);

private:
    Display *dpy_;
    int keyboard_;
    unsigned outlasted_ = 0;  // the shortcut modifiers of a hold waited out
};

}  // namespace qmx
