// The program's own window: a wl_surface shown as an xdg-shell toplevel
// with server-side decorations where the compositor offers xdg-decoration,
// else through libdecor (GNOME draws no title bar for a client), in wl_shm
// buffers that the canvas is copied into.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/wayland/connection/display.h"
#include "platform/wayland/windows/canvas.h"
#include "platform/wayland/windows/shm_buffers.h"

struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct libdecor_frame;
struct libdecor_configuration;

namespace qmw {

struct MirrorSetup {
    int width = 320, height = 200;  // the inner size asked for
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;  // 0: no limit
    std::string title;              // UTF-8
    bool sizable = true;
};

class MirrorWindow {
public:
    struct Events {
        std::function<void(int width, int height)> resized;
        std::function<void()> closeAsked;
    };
    // Shown and configured once it returns; null with *why set when the
    // compositor gave no configure in time or the surface could not be made.
    static std::unique_ptr<MirrorWindow> Open(Display &display, const MirrorSetup &setup,
                                              Events events, std::string *why);
    ~MirrorWindow();
    MirrorWindow(const MirrorWindow &) = delete;
    MirrorWindow &operator=(const MirrorWindow &) = delete;

    struct wl_surface *Surface() const { return surface_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const char *Decorations() const;  // "server", "libdecor" or "none"
    void SetTitle(const std::string &utf8);
    // Puts the canvas on screen when it changed, or when the compositor
    // awaits a frame after a configure.
    void Present(Canvas &canvas);
    // Frames committed.
    unsigned long Committed() const { return committed_; }

    // Listener entry points.
    void OnToplevelConfigure(int width, int height);
    void OnSurfaceConfigure(uint32_t serial);
    void OnFrameConfigure(struct libdecor_frame *frame, struct libdecor_configuration *config);
    void OnClose();
    void OnDecorCommit();

private:
    MirrorWindow(Display &display, const MirrorSetup &setup, Events events);
    bool MakeXdg();
    bool MakeLibdecor();
    void Apply(int width, int height);

    Display &display_;
    MirrorSetup setup_;
    Events events_;
    ShmBuffers buffers_;
    struct wl_surface *surface_ = nullptr;
    struct xdg_surface *xdgSurface_ = nullptr;
    struct xdg_toplevel *toplevel_ = nullptr;
    struct zxdg_toplevel_decoration_v1 *decoration_ = nullptr;
    struct libdecor_frame *frame_ = nullptr;
    bool serverSide_ = false;
    bool configured_ = false;
    bool awaitsFrame_ = true;  // a configure wants a commit with a buffer
    int width_ = 0, height_ = 0;
    int pendingWidth_ = 0, pendingHeight_ = 0;
    std::string title_;
    unsigned long committed_ = 0;
};

}  // namespace qmw
