#include "menu_churn.h"

#include <X11/Xlib.h>

#include <chrono>

namespace qmtest {

MenuChurn::MenuChurn(const std::string &display, int x, int y, int w, int h)
    : x_(x), y_(y), w_(w), h_(h)
{
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_) thread_ = std::thread([this] { Run(); });
}

MenuChurn::~MenuChurn() { Stop(); }

void MenuChurn::Stop()
{
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (dpy_) XCloseDisplay(static_cast<Display *>(dpy_));
    dpy_ = nullptr;
}

void MenuChurn::Run()
{
    Display *dpy = static_cast<Display *>(dpy_);
    const ::Window root = DefaultRootWindow(dpy);
    for (long i = 0; running_; i++) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0x00FF00FFul ^ (unsigned long)(i * 0x10305);
        const int w = 40 + (int)(i * 13 % 60), h = 30 + (int)(i * 7 % 50);
        const int x = x_ + (int)(i * 29 % (w_ - w)), y = y_ + (int)(i * 17 % (h_ - h));
        const ::Window menu =
            XCreateWindow(dpy, root, x, y, (unsigned)w, (unsigned)h, 1, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(dpy, menu);
        XFlush(dpy);
        // Lives for a few milliseconds, or none at all.
        std::this_thread::sleep_for(std::chrono::microseconds(i % 4 * 2500));
        if (i % 3 == 0) {
            XUnmapWindow(dpy, menu);
            XMapWindow(dpy, menu);
            XFlush(dpy);
            std::this_thread::sleep_for(std::chrono::microseconds(i % 5 * 1000));
        }
        XDestroyWindow(dpy, menu);
        XSync(dpy, False);
        made_++;
    }
}

}  // namespace qmtest
