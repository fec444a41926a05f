#include "platform/wayland/connection/display.h"

#include <libdecor.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace qmw {

namespace {

void Ping(void *, struct xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const struct xdg_wm_base_listener kWmBase = {Ping};

void OutputGeometry(void *, struct wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char *, const char *, int32_t)
{
}
void OutputMode(void *data, struct wl_output *, uint32_t flags, int32_t w, int32_t h, int32_t)
{
    auto *o = static_cast<Display::Output *>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        o->width = w;
        o->height = h;
    }
}
void OutputDone(void *, struct wl_output *) {}
void OutputScale(void *, struct wl_output *, int32_t) {}
// Bound at version 2: name and description (version 4) never come.
const struct wl_output_listener kOutput = {OutputGeometry, OutputMode, OutputDone, OutputScale,
                                           nullptr, nullptr};

void Global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
            uint32_t version)
{
    auto *d = static_cast<Display *>(data);
    auto bind = [&](const struct wl_interface *iface, uint32_t most) {
        return wl_registry_bind(registry, name, iface, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !d->compositor) {
        d->compositor = static_cast<wl_compositor *>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !d->shm) {
        d->shm = static_cast<wl_shm *>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !d->wmBase) {
        d->wmBase = static_cast<xdg_wm_base *>(bind(&xdg_wm_base_interface, 2));
        xdg_wm_base_add_listener(d->wmBase, &kWmBase, d);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 &&
               !d->decorations) {
        d->decorations = static_cast<zxdg_decoration_manager_v1 *>(
            bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !d->seat) {
        d->seatVersion = std::min(version, 5u);
        d->seat = static_cast<wl_seat *>(bind(&wl_seat_interface, 5));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto o = std::make_unique<Display::Output>();
        o->output = static_cast<wl_output *>(bind(&wl_output_interface, 2));
        wl_output_add_listener(o->output, &kOutput, o.get());
        d->outputs.push_back(std::move(o));
    }
}

void GlobalRemove(void *, struct wl_registry *, uint32_t) {}

const struct wl_registry_listener kRegistry = {Global, GlobalRemove};

}  // namespace

std::unique_ptr<Display> Display::Open(std::string *why)
{
    std::unique_ptr<Display> d(new Display);
    d->display_ = wl_display_connect(nullptr);
    if (!d->display_) {
        const char *name = std::getenv("WAYLAND_DISPLAY");
        *why = std::string("cannot connect to the Wayland display '") + (name ? name : "wayland-0") +
               "': " + std::strerror(errno);
        return nullptr;
    }
    d->registry_ = wl_display_get_registry(d->display_);
    wl_registry_add_listener(d->registry_, &kRegistry, d.get());
    // The globals, then what their first events tell (the outputs' modes).
    if (!d->Roundtrip() || !d->Roundtrip()) {
        *why = "the Wayland display failed while being read";
        return nullptr;
    }
    const char *missing = !d->compositor ? "wl_compositor"
                          : !d->shm      ? "wl_shm"
                          : !d->wmBase   ? "xdg_wm_base"
                                         : nullptr;
    if (missing) {
        *why = std::string("the Wayland compositor offers no ") + missing;
        return nullptr;
    }
    return d;
}

Display::~Display()
{
    if (!display_) return;
    if (decor) libdecor_unref(decor);
    for (auto &o : outputs)
        if (o->output) wl_output_destroy(o->output);
    if (seat) wl_seat_destroy(seat);
    if (decorations) zxdg_decoration_manager_v1_destroy(decorations);
    if (wmBase) xdg_wm_base_destroy(wmBase);
    if (shm) wl_shm_destroy(shm);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

int Display::Fd() const { return wl_display_get_fd(display_); }

bool Display::Failed() const { return wl_display_get_error(display_) != 0; }

bool Display::Flush()
{
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) return false;
        // The compositor reads slowly: wait until it can take more.
        pollfd fd{Fd(), POLLOUT, 0};
        if (poll(&fd, 1, 1000) <= 0) return !Failed();
    }
    return !Failed();
}

bool Display::Dispatch()
{
    if (decor) {
        if (libdecor_dispatch(decor, 0) < 0) return false;
        // What the handlers asked for goes out before any wait.
        return Flush();
    }
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) return false;
    Flush();
    pollfd fd{Fd(), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0) {
        if (wl_display_read_events(display_) < 0) return false;
    } else {
        wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) return false;
    return Flush();
}

bool Display::Roundtrip() { return wl_display_roundtrip(display_) >= 0; }

int Display::OutputWidth() const
{
    int w = 0;
    for (const auto &o : outputs) w = std::max(w, o->width);
    return w;
}

int Display::OutputHeight() const
{
    int h = 0;
    for (const auto &o : outputs) h = std::max(h, o->height);
    return h;
}

}  // namespace qmw
