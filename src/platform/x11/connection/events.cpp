#include "platform/x11/connection/events.h"

#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XInput2.h>

#include "platform/x11/connection/xlib.h"

namespace qmx {

static_assert(kShift == ShiftMask && kLock == LockMask && kControl == ControlMask &&
              kAlt == Mod1Mask && kSuper == Mod4Mask && kButton1 == Button1Mask &&
              kButton2 == Button2Mask && kButton3 == Button3Mask);

namespace {

Prop Classify(const Atoms &a, Atom atom)
{
    if (atom == a.netWmName || atom == XA_WM_NAME) return Prop::Name;
    if (atom == a.netFrameExtents) return Prop::FrameExtents;
    if (atom == a.netClientList) return Prop::ClientList;
    if (atom == a.netActiveWindow) return Prop::ActiveWindow;
    if (atom == a.wmState) return Prop::WmState;
    return Prop::Other;
}

void Key(XKeyEvent &e, Event &out)
{
    out.kind = EventKind::Key;
    out.window = e.window;
    out.press = e.type == KeyPress;
    out.x = e.x;
    out.y = e.y;
    out.state = e.state;
    char text[8];
    KeySym keysym = NoSymbol;
    const int n = XLookupString(&e, text, sizeof text, &keysym, nullptr);
    out.keysym = keysym;
    out.latin1 = n == 1 ? (unsigned char)text[0] : -1;
    // With XKB the text is in the locale's character set (none at all for
    // an "ä" in the C locale, two bytes in UTF-8); a Latin-1 keysym is its
    // own character.
    if (keysym >= 0xA0 && keysym <= 0xFF) out.latin1 = (int)keysym;
}

// Any client can send any window any event: input, or a window's end, that
// another client made up is not the user's nor the server's.  (The window
// manager's messages and configure notices come this way by design.)
bool Forged(const XEvent &e)
{
    if (!e.xany.send_event) return false;
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case DestroyNotify: return true;
    default: return false;
    }
}

}  // namespace

void TranslateEvent(XState &x, XEvent &e, Event &out)
{
    if (Forged(e)) return;
    switch (e.type) {
    case ConfigureNotify:
        out = {.kind = EventKind::Configure,
               .window = e.xconfigure.window,
               .x = e.xconfigure.x,
               .y = e.xconfigure.y,
               .width = e.xconfigure.width,
               .height = e.xconfigure.height};
        break;
    case MapNotify: out = {.kind = EventKind::Map, .window = e.xmap.window}; break;
    case UnmapNotify: out = {.kind = EventKind::Unmap, .window = e.xunmap.window}; break;
    case DestroyNotify:
        out = {.kind = EventKind::Destroy, .window = e.xdestroywindow.window};
        break;
    case ReparentNotify: out = {.kind = EventKind::Reparent, .window = e.xreparent.window}; break;
    case PropertyNotify:
        x.lastTime = e.xproperty.time;
        out = {.kind = EventKind::Property,
               .window = e.xproperty.window,
               .prop = Classify(x.atoms, e.xproperty.atom)};
        break;
    case FocusIn:
    case FocusOut:
        out = {.kind = EventKind::Focus, .window = e.xfocus.window};
        // Focus that only follows the pointer into a window says nothing
        // of which window the user chose.
        out.focusIn = e.type == FocusIn && e.xfocus.detail != NotifyPointer;
        break;
    case KeyPress:
    case KeyRelease:
        x.lastTime = e.xkey.time;
        Key(e.xkey, out);
        break;
    case ButtonPress:
    case ButtonRelease:
        x.lastTime = e.xbutton.time;
        out = {.kind = EventKind::Button,
               .window = e.xbutton.window,
               .x = e.xbutton.x,
               .y = e.xbutton.y,
               .state = e.xbutton.state,
               .press = e.type == ButtonPress,
               .button = e.xbutton.button};
        break;
    case MotionNotify:
        x.lastTime = e.xmotion.time;
        out = {.kind = EventKind::Motion,
               .window = e.xmotion.window,
               .x = e.xmotion.x,
               .y = e.xmotion.y,
               .state = e.xmotion.state};
        break;
    case ClientMessage:
        if (e.xclient.message_type == x.atoms.wmProtocols && e.xclient.format == 32 &&
            (Atom)e.xclient.data.l[0] == x.atoms.wmDeleteWindow) {
            out = {.kind = EventKind::Close, .window = e.xclient.window};
        }
        break;
    case Expose:
        if (e.xexpose.count == 0) out = {.kind = EventKind::Exposed, .window = e.xexpose.window};
        break;
    case VisibilityNotify:
        out = {.kind = EventKind::Visibility,
               .window = e.xvisibility.window,
               .state = (unsigned)e.xvisibility.state};
        break;
    default:
        if (x.damageEvent >= 0 && e.type == x.damageEvent + XDamageNotify) {
            const auto &d = reinterpret_cast<const XDamageNotifyEvent &>(e);
            out = {.kind = EventKind::Damaged,
                   .window = d.drawable,
                   .x = d.area.x,
                   .y = d.area.y,
                   .width = d.area.width,
                   .height = d.area.height};
        }
        break;
    }
}

bool PeekEvent(Conn &conn, Event &out)
{
    XState &x = conn.X();
    if (!XPending(x.dpy)) return false;
    XEvent e;
    XPeekEvent(x.dpy, &e);
    out = Event{};
    // An extension's data is fetched once, from the event taken.
    if (e.type == GenericEvent)
        out.kind = EventKind::Other;
    else
        TranslateEvent(x, e, out);
    return true;
}

void NextEvent(Conn &conn, Event &out)
{
    XState &x = conn.X();
    XEvent e;
    XNextEvent(x.dpy, &e);
    out = Event{};
    if (e.type != GenericEvent) {
        TranslateEvent(x, e, out);
        return;
    }
    XGenericEventCookie &cookie = e.xcookie;
    if (cookie.extension != x.xiOpcode || !XGetEventData(x.dpy, &cookie)) return;
    if (cookie.evtype == XI_RawButtonPress) {
        const auto *raw = static_cast<const XIRawEvent *>(cookie.data);
        x.lastTime = raw->time;
        out = {
            .kind = EventKind::RawPress, .button = (unsigned)raw->detail, .device = raw->deviceid};
    }
    XFreeEventData(x.dpy, &cookie);
}

int QueuedEvents(Conn &conn) { return XQLength(conn.X().dpy); }

bool DestroyQueued(Conn &conn, XWin window)
{
    struct Looking {
        ::Window window;
        bool found;
    } looking{window, false};
    // A test that never matches sees every queued event and takes none.
    XEvent e;
    XCheckIfEvent(
        conn.X().dpy, &e,
        [](Display *, XEvent *ev, XPointer arg) -> Bool {
            auto *l = reinterpret_cast<Looking *>(arg);
            if (ev->type == DestroyNotify && ev->xdestroywindow.window == l->window)
                l->found = true;
            return False;
        },
        reinterpret_cast<XPointer>(&looking));
    return looking.found;
}

}  // namespace qmx
