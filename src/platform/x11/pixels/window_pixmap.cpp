#include "platform/x11/pixels/window_pixmap.h"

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
    // since.  The size is the named pixmap's own: the window may have been
    // resized since its attributes came, and a read past the pixmap fails.
    ErrorTrap trap(conn_);
    const ::Pixmap named = XCompositeNameWindowPixmap(x.dpy, window_);
    ::Window root;
    int px, py;
    unsigned int pw = 0, ph = 0, pb, pd;
    const bool measured = XGetGeometry(x.dpy, named, &root, &px, &py, &pw, &ph, &pb, &pd);
    const bool failed = trap.Failed();
    // A border that changed in between too would leave no client area.
    const int border = a.border_width, width = (int)pw - 2 * border, height = (int)ph - 2 * border;
    if (failed || !measured || width <= 0 || height <= 0) {
        if (measured) XFreePixmap(x.dpy, named);
        return;
    }
    Release();
    pixmap_ = named;
    XRenderPictureAttributes attrs{};
    // Filtered samples at the edge take the edge's own colour.
    attrs.repeat = RepeatPad;
    picture_ = XRenderCreatePicture(x.dpy, pixmap_, format, CPRepeat, &attrs);
    plain_ = XRenderCreatePicture(x.dpy, pixmap_, format, 0, nullptr);
    border_ = border;
    width_ = width;
    height_ = height;
    depth_ = (int)pd;
    format_ = format;
    alpha_ = format->type == PictTypeDirect && format->direct.alphaMask != 0;
    screenLike_ = a.depth == x.depth && format == XRenderFindVisualFormat(x.dpy, x.visual);
    generation_++;
}

}  // namespace qmx
