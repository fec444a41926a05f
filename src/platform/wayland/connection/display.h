// connection/: the compositor's connection and its globals, and the wait on
// it beside the casting's wake-up.
//
// The connection named by WAYLAND_DISPLAY, with the globals the platform
// binds: compositor, shm, xdg_wm_base, the xdg-decoration manager where
// offered, the first seat, the outputs' sizes.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct libdecor;

namespace qmw {

class Display {
public:
    // Null with *why set when no compositor answers or a global the window
    // needs is missing.
    static std::unique_ptr<Display> Open(std::string *why);
    ~Display();
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    struct wl_display *Get() const { return display_; }
    int Fd() const;
    // Sends what is queued; false once the connection has failed.
    bool Flush();
    // Reads what arrived without waiting and handles it (through libdecor
    // when a window of its is open); false once the connection has failed.
    bool Dispatch();
    bool Roundtrip();
    bool Failed() const;

    struct wl_compositor *compositor = nullptr;
    struct wl_shm *shm = nullptr;
    struct xdg_wm_base *wmBase = nullptr;
    struct zxdg_decoration_manager_v1 *decorations = nullptr;
    struct wl_seat *seat = nullptr;
    uint32_t seatVersion = 0;
    // libdecor's context, once a window was made through it.
    struct libdecor *decor = nullptr;

    // The largest output's size in its current mode (0 x 0 before any).
    int OutputWidth() const;
    int OutputHeight() const;

    struct Output {
        struct wl_output *output = nullptr;
        int width = 0, height = 0;
    };
    std::vector<std::unique_ptr<Output>> outputs;

private:
    Display() = default;
    struct wl_display *display_ = nullptr;
    struct wl_registry *registry_ = nullptr;
};

}  // namespace qmw
