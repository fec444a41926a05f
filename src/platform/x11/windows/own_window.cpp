#include "platform/x11/windows/own_window.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/x11/windows/titles.h"
#include "platform/x11/connection/xlib.h"

namespace qmx {

namespace {

long EventMask(unsigned inputs)
{
    // Visibility: a wholly covered mirror need not be drawn.
    long mask = StructureNotifyMask | PropertyChangeMask | FocusChangeMask | VisibilityChangeMask;
    if (inputs & kKeys) mask |= KeyPressMask | KeyReleaseMask;
    if (inputs & kButtons) mask |= ButtonPressMask | ButtonReleaseMask;
    if (inputs & kMotion) mask |= PointerMotionMask;
    if (inputs & kExposure) mask |= ExposureMask;
    return mask;
}

// Waits for the window to be mapped, leaving every other event queued.
bool WaitForMap(XState &x, ::Window w)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    XEvent e;
    while (!XCheckTypedWindowEvent(x.dpy, w, MapNotify, &e)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(x.dpy), POLLIN, 0};
        poll(&fd, 1, (int)std::min<long>(left.count(), 50));
    }
    return true;
}

void Activate(XState &x, ::Window w)
{
    const XWin check = PropertyLong(x, x.root, x.atoms.netSupportingWmCheck, 0);
    if (check == 0) {
        XSetInputFocus(x.dpy, w, RevertToPointerRoot, CurrentTime);
        return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = x.atoms.netActiveWindow;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // from an application
    e.xclient.data.l[1] = (long)x.lastTime;
    XSendEvent(x.dpy, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

OwnWindow::OwnWindow(Conn &conn, const OwnWindowSetup &setup) : conn_(conn), setup_(setup)
{
    XState &x = conn.X();
    XSetWindowAttributes attrs{};
    attrs.background_pixel = BlackPixel(x.dpy, x.screen);
    attrs.bit_gravity = NorthWestGravity;
    attrs.event_mask = EventMask(setup.inputs);
    ErrorTrap trap(conn);
    const ::Window w =
        XCreateWindow(x.dpy, x.root, setup.left, setup.top, (unsigned)setup.innerWidth,
                      (unsigned)setup.innerHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWBitGravity | CWEventMask, &attrs);
    if (trap.Failed()) return;
    id_ = w;

    XClassHint klass{const_cast<char *>("quadmirror"), const_cast<char *>("Quadmirror")};
    XSetClassHint(x.dpy, w, &klass);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(x.dpy, w, &hints);
    if (setup.closable) {
        Atom protocols[] = {x.atoms.wmDeleteWindow};
        XSetWMProtocols(x.dpy, w, protocols, 1);
    }
    const long pid = getpid();
    XChangeProperty(x.dpy, w, x.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    if (setup.borderless) {
        const long motif[5] = {2 /* decorations */, 0, 0, 0, 0};
        XChangeProperty(x.dpy, w, x.atoms.motifWmHints, x.atoms.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(motif), 5);
    }
    SetTitle(setup.title);
    SetSizeHints({});
    XMapWindow(x.dpy, w);
    if (WaitForMap(x, w) && setup.activate) Activate(x, w);
    conn.Flush();
}

OwnWindow::~OwnWindow()
{
    if (id_) {
        XDestroyWindow(conn_.X().dpy, id_);
        conn_.Flush();
    }
}

void OwnWindow::SetTitle(std::string_view latin1)
{
    if (!id_) return;
    XState &x = conn_.X();
    const std::string utf8 = Latin1ToUtf8(latin1);
    XChangeProperty(x.dpy, id_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(latin1.data()), (int)latin1.size());
    XChangeProperty(x.dpy, id_, x.atoms.netWmName, x.atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), (int)utf8.size());
}

void OwnWindow::SetFrame(Edges frame) { SetSizeHints(frame); }

void OwnWindow::SetSizeHints(Edges frame)
{
    if (!id_) return;
    const int dw = frame.left + frame.right, dh = frame.top + frame.bottom;
    XSizeHints h{};
    h.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    h.x = setup_.left;
    h.y = setup_.top;
    h.width = setup_.innerWidth;
    h.height = setup_.innerHeight;
    h.win_gravity = NorthWestGravity;
    if (!setup_.sizable) {
        h.flags |= PMinSize | PMaxSize;
        h.min_width = h.max_width = setup_.innerWidth;
        h.min_height = h.max_height = setup_.innerHeight;
    } else {
        if (setup_.minWidth > 0 || setup_.minHeight > 0) {
            h.flags |= PMinSize;
            h.min_width = std::max(1, setup_.minWidth - dw);
            h.min_height = std::max(1, setup_.minHeight - dh);
        }
        if (setup_.maxWidth > 0 || setup_.maxHeight > 0) {
            h.flags |= PMaxSize;
            h.max_width = setup_.maxWidth > 0 ? std::max(1, setup_.maxWidth - dw) : 32767;
            h.max_height = setup_.maxHeight > 0 ? std::max(1, setup_.maxHeight - dh) : 32767;
        }
    }
    XSetWMNormalHints(conn_.X().dpy, id_, &h);
}

}  // namespace qmx
