// Internal to the files that use Xlib: one window's own pixels through the
// Composite extension.  The window is redirected (automatically, so the
// server still shows it, and beside any compositing manager's own
// redirection) while the object lives, and its pixmap named again after
// each map and resize.
#pragma once

#include <X11/extensions/Xrender.h>

#include <cstdint>

#include "platform/x11/connection/xlib.h"

namespace qmx {

class WindowPixmap {
public:
    WindowPixmap(Conn &conn, ::Window window);
    ~WindowPixmap();
    WindowPixmap(const WindowPixmap &) = delete;
    WindowPixmap &operator=(const WindowPixmap &) = delete;

    ::Window Window() const { return window_; }
    // After a map, unmap or change of size: named again at the next Update.
    void MarkStale() { stale_ = true; }
    // Names the pixmap where it is stale and the window viewable; an
    // unmapped window keeps the pixmap last named, with its last pixels.
    void Update();

    // Whether there is a picture at all.
    bool Ready() const { return picture_ != None; }
    ::Pixmap Drawable() const { return pixmap_; }
    // The drawing may give this one a transform and a filter; the other
    // always reads pixel for pixel.
    ::Picture Picture() const { return picture_; }
    ::Picture PlainPicture() const { return plain_; }
    // The pixmap holds the border too: the client area starts at
    // (Border(), Border()).
    int Border() const { return border_; }
    int Width() const { return width_; }  // the client area
    int Height() const { return height_; }
    bool HasAlpha() const { return alpha_; }
    int Depth() const { return depth_; }
    XRenderPictFormat *Format() const { return format_; }
    // Whether its pixels read as the screen's own (depth and layout).
    bool ScreenLike() const { return screenLike_; }
    // Grows whenever another pixmap is named.
    uint64_t Generation() const { return generation_; }

private:
    void Release();

    Conn &conn_;
    ::Window window_;
    bool stale_ = true;
    ::Pixmap pixmap_ = None;
    ::Picture picture_ = None, plain_ = None;
    int border_ = 0, width_ = 0, height_ = 0, depth_ = 0;
    XRenderPictFormat *format_ = nullptr;
    bool alpha_ = false, screenLike_ = false;
    uint64_t generation_ = 0;
};

}  // namespace qmx
