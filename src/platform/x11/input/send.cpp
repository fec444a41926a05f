#include "platform/x11/input/send.h"

#include <vector>

#include <X11/XKBlib.h>

#include "platform/x11/connection/xlib.h"

namespace qmx {

namespace {

struct Kind {
    int type;
    long mask;  // the event mask that selects it
};

Kind KindOf(const SyntheticInput &in)
{
    switch (in.kind) {
    case SyntheticInput::Kind::Key:
        return in.press ? Kind{KeyPress, KeyPressMask} : Kind{KeyRelease, KeyReleaseMask};
    case SyntheticInput::Kind::Button:
        return in.press ? Kind{ButtonPress, ButtonPressMask}
                        : Kind{ButtonRelease, ButtonReleaseMask};
    case SyntheticInput::Kind::Motion: break;
    }
    long mask = PointerMotionMask;
    if (in.state & (Button1Mask | Button2Mask | Button3Mask)) mask |= ButtonMotionMask;
    if (in.state & Button1Mask) mask |= Button1MotionMask;
    if (in.state & Button2Mask) mask |= Button2MotionMask;
    if (in.state & Button3Mask) mask |= Button3MotionMask;
    return {MotionNotify, mask};
}

// The windows from the client down to the deepest one under the point.
std::vector<::Window> PathTo(XState &x, ::Window client, int px, int py)
{
    std::vector<::Window> path{client};
    ::Window current = client, child = None;
    // Bounded: a window tree deeper than this is not worth following.
    while (path.size() < 64) {
        int nx, ny;
        if (!XTranslateCoordinates(x.dpy, client, current, px, py, &nx, &ny, &child) ||
            child == None)
            break;
        path.push_back(child);
        current = child;
    }
    return path;
}

unsigned KeycodeAndShift(XState &x, unsigned long keysym, unsigned *state)
{
    const KeyCode code = XKeysymToKeycode(x.dpy, keysym);
    if (code == 0) return 0;
    // A keysym on the shifted level needs Shift to come out of the key.
    if (XkbKeycodeToKeysym(x.dpy, code, 0, 0) != keysym &&
        XkbKeycodeToKeysym(x.dpy, code, 0, 1) == keysym)
        *state |= ShiftMask;
    return code;
}

}  // namespace

bool SendInput(Conn &conn, XWin client, const SyntheticInput &in)
{
    XState &x = conn.X();
    ErrorTrap trap(conn);
    const Kind kind = KindOf(in);
    const std::vector<::Window> path = PathTo(x, client, in.x, in.y);
    int rootX = 0, rootY = 0;
    ::Window ignored;
    if (!XTranslateCoordinates(x.dpy, client, x.root, in.x, in.y, &rootX, &rootY, &ignored))
        return false;

    // Up from the deepest window to the first that some client selected the
    // event on; a window's do-not-propagate mask stops the way up.
    ::Window target = None, child = None;
    for (std::size_t i = path.size(); i-- > 0;) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x.dpy, path[i], &a)) return false;
        if (a.all_event_masks & kind.mask) {
            target = path[i];
            child = i + 1 < path.size() ? path[i + 1] : None;
            break;
        }
        if (a.do_not_propagate_mask & kind.mask) return !trap.Failed();
    }
    long mask = kind.mask;
    if (target == None) {
        // Nobody listens: the client's owner still gets it (mask 0).
        target = client;
        mask = 0;
    }
    int tx = 0, ty = 0;
    XTranslateCoordinates(x.dpy, client, target, in.x, in.y, &tx, &ty, &ignored);

    XEvent e{};
    unsigned state = in.state;
    switch (in.kind) {
    case SyntheticInput::Kind::Key: {
        XKeyEvent &k = e.xkey;
        k.keycode = KeycodeAndShift(x, in.keysym, &state);
        if (k.keycode == 0) return !trap.Failed();
        k.type = kind.type, k.window = target, k.subwindow = child, k.x = tx, k.y = ty;
        k.root = x.root, k.x_root = rootX, k.y_root = rootY, k.state = state;
        k.time = x.lastTime, k.same_screen = True, k.display = x.dpy;
        break;
    }
    case SyntheticInput::Kind::Button: {
        XButtonEvent &b = e.xbutton;
        b.type = kind.type, b.window = target, b.subwindow = child, b.x = tx, b.y = ty;
        b.root = x.root, b.x_root = rootX, b.y_root = rootY, b.state = state;
        b.button = in.button, b.time = x.lastTime, b.same_screen = True, b.display = x.dpy;
        break;
    }
    case SyntheticInput::Kind::Motion: {
        XMotionEvent &m = e.xmotion;
        m.type = kind.type, m.window = target, m.subwindow = child, m.x = tx, m.y = ty;
        m.root = x.root, m.x_root = rootX, m.y_root = rootY, m.state = state;
        m.is_hint = NotifyNormal, m.time = x.lastTime, m.same_screen = True, m.display = x.dpy;
        break;
    }
    }
    XSendEvent(x.dpy, target, False, mask, &e);
    return !trap.Failed();
}

void DrawPoint(Conn &conn, XWin window, int px, int py, uint32_t rgb)
{
    XState &x = conn.X();
    if (x.pointGc && x.pointGcWindow != window) {
        XFreeGC(x.dpy, x.pointGc);
        x.pointGc = nullptr;
    }
    if (!x.pointGc) {
        x.pointGc = XCreateGC(x.dpy, window, 0, nullptr);
        x.pointGcWindow = window;
    }
    XSetForeground(x.dpy, x.pointGc, rgb);
    XDrawPoint(x.dpy, window, x.pointGc, px, py);
}

}  // namespace qmx
