#include "test_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>

#include "eventually.h"

namespace qmtest {

namespace {

Display *D(void *dpy) { return static_cast<Display *>(dpy); }

// A channel of 0 to 255 in the place a visual's mask gives it.
unsigned long Channel(uint32_t value, unsigned long mask)
{
    if (!mask) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) shift++;
    const unsigned long top = mask >> shift;
    return (value * top / 255) << shift;
}

unsigned long PixelFor(const Visual *v, uint32_t rgb, int depth)
{
    unsigned long pixel = Channel(rgb >> 16 & 0xFF, v->red_mask) |
                          Channel(rgb >> 8 & 0xFF, v->green_mask) |
                          Channel(rgb & 0xFF, v->blue_mask);
    // Opaque: every bit no colour takes is alpha.
    if (depth == 32) pixel |= 0xFFFFFFFFul & ~(v->red_mask | v->green_mask | v->blue_mask);
    return pixel;
}

}  // namespace

TestWindows::TestWindows(const std::string &display) { dpy_ = XOpenDisplay(display.c_str()); }

TestWindows::~TestWindows()
{
    // The server frees the windows, pixmaps and colour maps with the
    // connection.
    if (dpy_) XCloseDisplay(D(dpy_));
}

std::optional<WindowId> TestWindows::Show(const std::string &title, int x, int y,
                                          const Picture &picture, int depth, int border)
{
    Display *dpy = D(dpy_);
    if (!dpy || picture.width <= 0 || picture.height <= 0) return std::nullopt;
    const int screen = DefaultScreen(dpy);
    const ::Window root = RootWindow(dpy, screen);
    Visual *visual = DefaultVisual(dpy, screen);
    Colormap colormap = DefaultColormap(dpy, screen);
    if (depth == 32) {
        XVisualInfo info{};
        if (!XMatchVisualInfo(dpy, screen, 32, TrueColor, &info)) return std::nullopt;
        visual = info.visual;
        colormap = XCreateColormap(dpy, root, visual, AllocNone);
    } else {
        depth = DefaultDepth(dpy, screen);
    }
    const auto w = (unsigned)picture.width, h = (unsigned)picture.height;

    const Pixmap background = XCreatePixmap(dpy, root, w, h, (unsigned)depth);
    GC gc = XCreateGC(dpy, background, 0, nullptr);
    XImage *image = XCreateImage(dpy, visual, (unsigned)depth, ZPixmap, 0, nullptr, w, h, 32, 0);
    if (!image) return std::nullopt;
    image->data = static_cast<char *>(std::malloc((std::size_t)image->bytes_per_line * h));
    for (int j = 0; j < picture.height; j++)
        for (int i = 0; i < picture.width; i++)
            XPutPixel(image, i, j, PixelFor(visual, picture.At(i, j), depth));
    XPutImage(dpy, background, gc, image, 0, 0, 0, 0, w, h);
    XDestroyImage(image);
    XFreeGC(dpy, gc);

    XSetWindowAttributes a{};
    a.background_pixmap = background;
    a.border_pixel = PixelFor(visual, 0xFFFF00, depth);
    a.colormap = colormap;
    const ::Window window =
        XCreateWindow(dpy, root, x, y, w, h, (unsigned)border, depth, InputOutput, visual,
                      CWBackPixmap | CWBorderPixel | CWColormap, &a);
    // The window keeps its own reference.
    XFreePixmap(dpy, background);
    XStoreName(dpy, window, title.c_str());
    XClassHint cls{const_cast<char *>("qmtest"), const_cast<char *>("QmTest")};
    XSetClassHint(dpy, window, &cls);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(dpy, window, &hints);
    // Where the test put it, not where a window manager would.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x;
    size.y = y;
    size.width = (int)w;
    size.height = (int)h;
    XSetWMNormalHints(dpy, window, &size);
    XMapWindow(dpy, window);

    const bool shown = Eventually(
        Seconds(20),
        [&] {
            XWindowAttributes now;
            return XGetWindowAttributes(dpy, window, &now) && now.map_state == IsViewable;
        },
        std::chrono::milliseconds(20));
    if (shown) return (WindowId)window;
    return std::nullopt;
}

std::optional<WindowId> TestWindows::ShowQuadrants(const std::string &title, int x, int y, int w,
                                                   int h, const uint32_t (&colours)[4], int depth)
{
    Display *dpy = D(dpy_);
    if (!dpy || w < 2 || h < 2) return std::nullopt;
    const int screen = DefaultScreen(dpy);
    const ::Window root = RootWindow(dpy, screen);
    Visual *visual = DefaultVisual(dpy, screen);
    XSetWindowAttributes a{};
    a.colormap = DefaultColormap(dpy, screen);
    if (depth == 32) {
        XVisualInfo info{};
        if (!XMatchVisualInfo(dpy, screen, 32, TrueColor, &info)) return std::nullopt;
        visual = info.visual;
        a.colormap = XCreateColormap(dpy, root, visual, AllocNone);
    } else {
        depth = DefaultDepth(dpy, screen);
    }
    a.background_pixel = PixelFor(visual, 0, depth);
    a.border_pixel = a.background_pixel;
    // The quadrants inherit the visual, colour map and depth.
    const ::Window window =
        XCreateWindow(dpy, root, x, y, (unsigned)w, (unsigned)h, 0, depth, InputOutput, visual,
                      CWBackPixel | CWBorderPixel | CWColormap, &a);
    XStoreName(dpy, window, title.c_str());
    const int hw = w / 2, hh = h / 2;
    const int xs[4] = {0, hw, 0, hw}, ys[4] = {0, 0, hh, hh};
    for (int i = 0; i < 4; i++) {
        const ::Window part = XCreateSimpleWindow(
            dpy, window, xs[i], ys[i], (unsigned)(i % 2 ? w - hw : hw),
            (unsigned)(i / 2 ? h - hh : hh), 0, 0, PixelFor(visual, colours[i], depth));
        XMapWindow(dpy, part);
    }
    XMapWindow(dpy, window);
    const bool shown = Eventually(Seconds(20), [&] {
        XWindowAttributes now;
        return XGetWindowAttributes(dpy, window, &now) && now.map_state == IsViewable;
    });
    if (!shown) return std::nullopt;
    return (WindowId)window;
}

std::optional<WindowId> TestWindows::ShowMenu(int x, int y, int w, int h, uint32_t colour)
{
    Display *dpy = D(dpy_);
    if (!dpy) return std::nullopt;
    const int screen = DefaultScreen(dpy);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = PixelFor(DefaultVisual(dpy, screen), colour, DefaultDepth(dpy, screen));
    const ::Window window = XCreateWindow(
        dpy, RootWindow(dpy, screen), x, y, (unsigned)w, (unsigned)h, 0, CopyFromParent,
        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(dpy, window);
    const bool shown = Eventually(Seconds(20), [&] {
        XWindowAttributes now;
        return XGetWindowAttributes(dpy, window, &now) && now.map_state == IsViewable;
    });
    if (!shown) return std::nullopt;
    return (WindowId)window;
}

int TestWindows::Depth(WindowId window) const
{
    XWindowAttributes a;
    if (!dpy_ || !XGetWindowAttributes(D(dpy_), (::Window)window, &a)) return 0;
    return a.depth;
}

ResizeChurn::ResizeChurn(const std::string &display, WindowId window, int w0, int h0, int w1,
                         int h1)
    : window_(window), w0_(w0), h0_(h0), w1_(w1), h1_(h1)
{
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_) thread_ = std::thread([this] { Run(); });
}

ResizeChurn::~ResizeChurn() { Stop(); }

void ResizeChurn::Stop()
{
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (dpy_) XCloseDisplay(D(dpy_));
    dpy_ = nullptr;
}

void ResizeChurn::Run()
{
    Display *dpy = D(dpy_);
    const auto window = (::Window)window_;
    for (long i = 0; running_; i++) {
        const bool small = i % 2 == 0;
        XResizeWindow(dpy, window, (unsigned)(small ? w1_ : w0_), (unsigned)(small ? h1_ : h0_));
        XSync(dpy, False);
        made_++;
    }
    XResizeWindow(dpy, window, (unsigned)w0_, (unsigned)h0_);
    XSync(dpy, False);
}

}  // namespace qmtest
