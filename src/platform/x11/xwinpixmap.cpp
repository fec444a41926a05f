#include "platform/x11/xwinpixmap.h"

#include <X11/extensions/Xcomposite.h>

namespace qmx {

WindowPixmap::WindowPixmap(Conn &conn, ::Window window) : conn_(conn), window_(window)
{
    XCompositeRedirectWindow(conn.X().dpy, window, CompositeRedirectAutomatic);
}

WindowPixmap::~WindowPixmap()
{
    Release();
    // Undoes this client's redirection only, never a manager's.
    XCompositeUnredirectWindow(conn_.X().dpy, window_, CompositeRedirectAutomatic);
}

void WindowPixmap::Release()
{
    XState &x = conn_.X();
    if (picture_) XRenderFreePicture(x.dpy, picture_);
    if (plain_) XRenderFreePicture(x.dpy, plain_);
    if (pixmap_) XFreePixmap(x.dpy, pixmap_);
    picture_ = plain_ = None;
    pixmap_ = None;
}

void WindowPixmap::Update()
{
    if (!stale_) return;
    stale_ = false;
    XState &x = conn_.X();
    XWindowAttributes a;
    if (!XGetWindowAttributes(x.dpy, window_, &a) || a.map_state != IsViewable) return;
    XRenderPictFormat *format = XRenderFindVisualFormat(x.dpy, a.visual);
    if (!format) return;
    // Naming fails with BadMatch on a window that stopped being viewable
    // since.
    ErrorTrap trap(conn_);
    const ::Pixmap named = XCompositeNameWindowPixmap(x.dpy, window_);
    if (trap.Failed()) return;
    Release();
    pixmap_ = named;
    XRenderPictureAttributes attrs{};
    // Filtered samples at the edge take the edge's own colour.
    attrs.repeat = RepeatPad;
    picture_ = XRenderCreatePicture(x.dpy, pixmap_, format, CPRepeat, &attrs);
    plain_ = XRenderCreatePicture(x.dpy, pixmap_, format, 0, nullptr);
    border_ = a.border_width;
    width_ = a.width;
    height_ = a.height;
    alpha_ = format->type == PictTypeDirect && format->direct.alphaMask != 0;
    screenLike_ = a.depth == x.depth && format == XRenderFindVisualFormat(x.dpy, x.visual);
    generation_++;
}

}  // namespace qmx
