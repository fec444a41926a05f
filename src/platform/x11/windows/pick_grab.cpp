#include "platform/x11/windows/pick_grab.h"

#include <X11/cursorfont.h>

#include "platform/x11/connection/xlib.h"
#include "platform/x11/windows/click_watch.h"

namespace qmx {

PickGrab::PickGrab(Conn &conn) : conn_(conn)
{
    XState &x = conn.X();
    cursor_ = XCreateFontCursor(x.dpy, XC_crosshair);
    // The events go to the root, not to the window clicked.
    held_ = XGrabPointer(x.dpy, x.root, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                         GrabModeAsync, None, cursor_, CurrentTime) == GrabSuccess;
    conn.Flush();
}

PickGrab::~PickGrab()
{
    Release();
    if (cursor_) XFreeCursor(conn_.X().dpy, cursor_);
    conn_.Flush();
}

void PickGrab::Release()
{
    if (!held_) return;
    held_ = false;
    XUngrabPointer(conn_.X().dpy, CurrentTime);
    conn_.Flush();
}

XWin PickGrab::OnEvent(const Event &e)
{
    if (!held_ || e.kind != EventKind::Button || e.window != conn_.X().root || e.button >= 32)
        return 0;
    const unsigned bit = 1u << e.button;
    if (e.press) {
        pressed_ |= bit;
        // The grab keeps the raw press from the watch of clicks.
        return TopLevelUnderCorePointer(conn_);
    }
    // A button held from before the pause is no click of the pick's.
    if (!(pressed_ & bit)) return 0;
    pressed_ &= ~bit;
    // Held till the last button of the click is up: none of it reaches the window.
    if (pressed_ == 0) Release();
    return 0;
}

}  // namespace qmx
