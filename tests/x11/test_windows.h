// Top-level windows the test makes itself through its own connection to its
// server, each showing a known picture as its background (so the server
// keeps it drawn whatever covers it), of the screen's depth or of 32 bits
// with an ARGB visual; and a window resized over and over on a thread.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "picture.h"
#include "xtools.h"

namespace qmtest {

class TestWindows {
public:
    explicit TestWindows(const std::string &display);
    ~TestWindows();
    TestWindows(const TestWindows &) = delete;
    TestWindows &operator=(const TestWindows &) = delete;

    bool Ok() const { return dpy_ != nullptr; }
    // Mapped (once the server says so) at (x, y) with the picture's size
    // and WM_NAME title; depth 32 takes a TrueColor ARGB visual, the
    // picture opaque.  None when the server has no such visual or the
    // window did not become viewable.
    std::optional<WindowId> Show(const std::string &title, int x, int y, const Picture &picture,
                                 int depth = 24, int border = 0);
    // A window of any size up to the server's limit (larger than the
    // screen too) in four quadrants of the colours given, top left, top
    // right, bottom left, bottom right: children with a background pixel
    // each, so that this process holds none of its pixels.  At (x, y)
    // where no window manager moves it; depth 32 as for Show.
    std::optional<WindowId> ShowQuadrants(const std::string &title, int x, int y, int w, int h,
                                          const uint32_t (&colours)[4], int depth = 24);
    // An override-redirect window of one colour, as a menu lies over the
    // windows below it; mapped once the server says so.
    std::optional<WindowId> ShowMenu(int x, int y, int w, int h, uint32_t colour);
    // The window's depth as the server has it; 0 when it is gone.
    int Depth(WindowId window) const;

private:
    void *dpy_ = nullptr;  // Xlib's Display, kept out of the tests' sight
};

// Resizes a window back and forth between two sizes as fast as the server
// takes it, from now until Stop, which leaves it at the first size.
class ResizeChurn {
public:
    ResizeChurn(const std::string &display, WindowId window, int w0, int h0, int w1, int h1);
    ~ResizeChurn();
    ResizeChurn(const ResizeChurn &) = delete;
    ResizeChurn &operator=(const ResizeChurn &) = delete;

    bool Ok() const { return dpy_ != nullptr; }
    long Made() const { return made_; }
    void Stop();

private:
    void Run();

    void *dpy_ = nullptr;
    WindowId window_;
    int w0_, h0_, w1_, h1_;
    std::thread thread_;
    std::atomic<bool> running_{true};
    std::atomic<long> made_{0};
};

}  // namespace qmtest
