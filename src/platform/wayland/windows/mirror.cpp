#include "platform/wayland/windows/mirror.h"

#include <libdecor.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/wayland/connection/waiter.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace qmw {

namespace {

MirrorWindow &Of(void *data) { return *static_cast<MirrorWindow *>(data); }

void SurfaceConfigure(void *data, struct xdg_surface *, uint32_t serial)
{
    Of(data).OnSurfaceConfigure(serial);
}
const struct xdg_surface_listener kXdgSurface = {SurfaceConfigure};

void ToplevelConfigure(void *data, struct xdg_toplevel *, int32_t w, int32_t h, struct wl_array *)
{
    Of(data).OnToplevelConfigure(w, h);
}
void ToplevelClose(void *data, struct xdg_toplevel *) { Of(data).OnClose(); }
// xdg_wm_base is bound at version 2: configure_bounds (4) and wm_capabilities
// (5) never come.
const struct xdg_toplevel_listener kToplevel = {ToplevelConfigure, ToplevelClose, nullptr, nullptr};

void DecorationConfigure(void *, struct zxdg_toplevel_decoration_v1 *, uint32_t) {}
const struct zxdg_toplevel_decoration_v1_listener kDecoration = {DecorationConfigure};

void FrameConfigure(struct libdecor_frame *frame, struct libdecor_configuration *config, void *data)
{
    Of(data).OnFrameConfigure(frame, config);
}
void FrameClose(struct libdecor_frame *, void *data) { Of(data).OnClose(); }
void FrameCommit(struct libdecor_frame *, void *data) { Of(data).OnDecorCommit(); }
void FrameDismiss(struct libdecor_frame *, const char *, void *) {}
struct libdecor_frame_interface kFrame = {FrameConfigure, FrameClose, FrameCommit, FrameDismiss,
                                          nullptr,        nullptr,    nullptr,     nullptr,
                                          nullptr,        nullptr,    nullptr,     nullptr,
                                          nullptr,        nullptr};

void DecorError(struct libdecor *, enum libdecor_error, const char *message)
{
    std::fprintf(stderr, "quadmirror: libdecor: %s\n", message ? message : "error");
}
struct libdecor_interface kDecor = {DecorError, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr,    nullptr, nullptr, nullptr, nullptr};

constexpr auto kFirstConfigure = std::chrono::seconds(10);

}  // namespace

MirrorWindow::MirrorWindow(Display &display, const MirrorSetup &setup, Events events)
    : display_(display), setup_(setup), events_(std::move(events)), buffers_(display.shm)
{
}

std::unique_ptr<MirrorWindow> MirrorWindow::Open(Display &display, const MirrorSetup &setup,
                                                 Events events, std::string *why)
{
    std::unique_ptr<MirrorWindow> w(new MirrorWindow(display, setup, std::move(events)));
    w->width_ = setup.width;
    w->height_ = setup.height;
    w->title_ = setup.title;
    w->surface_ = wl_compositor_create_surface(display.compositor);
    if (!w->surface_) {
        *why = "the compositor made no surface";
        return nullptr;
    }
    const bool made = display.decorations ? w->MakeXdg() : w->MakeLibdecor();
    if (!made) {
        *why = "the window could not be made";
        return nullptr;
    }
    // Shown once the compositor has said how: its first configure.
    const auto deadline = std::chrono::steady_clock::now() + kFirstConfigure;
    while (!w->configured_) {
        if (!display.Dispatch() || !display.Flush()) {
            *why = "the Wayland connection failed while the window was made";
            return nullptr;
        }
        if (w->configured_) break;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            *why = "the compositor did not configure the window";
            return nullptr;
        }
        WaitReadable(display.Fd(), -1,
                     (int)std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    return w;
}

bool MirrorWindow::MakeXdg()
{
    xdgSurface_ = xdg_wm_base_get_xdg_surface(display_.wmBase, surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
    xdg_toplevel_set_title(toplevel_, title_.c_str());
    xdg_toplevel_set_app_id(toplevel_, "quadmirror");
    const int minW = setup_.sizable ? setup_.minWidth : setup_.width;
    const int minH = setup_.sizable ? setup_.minHeight : setup_.height;
    const int maxW = setup_.sizable ? setup_.maxWidth : setup_.width;
    const int maxH = setup_.sizable ? setup_.maxHeight : setup_.height;
    xdg_toplevel_set_min_size(toplevel_, minW, minH);
    xdg_toplevel_set_max_size(toplevel_, maxW, maxH);
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(display_.decorations, toplevel_);
    zxdg_toplevel_decoration_v1_add_listener(decoration_, &kDecoration, this);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    serverSide_ = true;
    // The first commit carries no buffer: it asks for the configure.
    wl_surface_commit(surface_);
    return true;
}

bool MirrorWindow::MakeLibdecor()
{
    if (!display_.decor) display_.decor = libdecor_new(display_.Get(), &kDecor);
    if (!display_.decor) return false;
    frame_ = libdecor_decorate(display_.decor, surface_, &kFrame, this);
    if (!frame_) return false;
    libdecor_frame_set_title(frame_, title_.c_str());
    libdecor_frame_set_app_id(frame_, "quadmirror");
    if (setup_.sizable) {
        if (setup_.minWidth > 0 || setup_.minHeight > 0)
            libdecor_frame_set_min_content_size(frame_, setup_.minWidth, setup_.minHeight);
        if (setup_.maxWidth > 0 || setup_.maxHeight > 0)
            libdecor_frame_set_max_content_size(frame_, setup_.maxWidth, setup_.maxHeight);
    } else {
        libdecor_frame_unset_capabilities(frame_, LIBDECOR_ACTION_RESIZE);
    }
    libdecor_frame_map(frame_);
    // As for a plain toplevel, a commit without a buffer asks for the
    // first configure.
    wl_surface_commit(surface_);
    return true;
}

MirrorWindow::~MirrorWindow()
{
    if (frame_) libdecor_frame_unref(frame_);
    if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    if (surface_) wl_surface_destroy(surface_);
    display_.Flush();
}

const char *MirrorWindow::Decorations() const
{
    return serverSide_ ? "server" : frame_ ? "libdecor" : "none";
}

void MirrorWindow::Apply(int width, int height)
{
    // Within the limits, as the tag list asked; a zero keeps the size.
    if (width <= 0) width = width_;
    if (height <= 0) height = height_;
    if (setup_.sizable) {
        if (setup_.maxWidth > 0) width = std::min(width, setup_.maxWidth);
        if (setup_.maxHeight > 0) height = std::min(height, setup_.maxHeight);
        width = std::max({width, setup_.minWidth, 1});
        height = std::max({height, setup_.minHeight, 1});
    } else {
        width = setup_.width;
        height = setup_.height;
    }
    awaitsFrame_ = true;
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (events_.resized) events_.resized(width, height);
}

void MirrorWindow::OnToplevelConfigure(int width, int height)
{
    pendingWidth_ = width;
    pendingHeight_ = height;
}

void MirrorWindow::OnSurfaceConfigure(uint32_t serial)
{
    xdg_surface_ack_configure(xdgSurface_, serial);
    configured_ = true;
    Apply(pendingWidth_, pendingHeight_);
}

void MirrorWindow::OnFrameConfigure(struct libdecor_frame *frame,
                                    struct libdecor_configuration *config)
{
    int w = 0, h = 0;
    if (!libdecor_configuration_get_content_size(config, frame, &w, &h)) w = h = 0;
    Apply(w, h);
    struct libdecor_state *state = libdecor_state_new(width_, height_);
    libdecor_frame_commit(frame, state, config);
    libdecor_state_free(state);
    configured_ = true;
}

void MirrorWindow::OnClose()
{
    if (events_.closeAsked) events_.closeAsked();
}

void MirrorWindow::OnDecorCommit() { wl_surface_commit(surface_); }

void MirrorWindow::SetTitle(const std::string &utf8)
{
    if (utf8 == title_) return;
    title_ = utf8;
    if (toplevel_) xdg_toplevel_set_title(toplevel_, title_.c_str());
    if (frame_) libdecor_frame_set_title(frame_, title_.c_str());
}

void MirrorWindow::Present(Canvas &canvas)
{
    if (!configured_) return;
    canvas.Settle();
    if (canvas.Width() != width_ || canvas.Height() != height_) canvas.Resize(width_, height_);
    const bool changed = canvas.TakeChanged();
    if (!changed && !awaitsFrame_) return;
    uint32_t *pixels = nullptr;
    struct wl_buffer *buffer = buffers_.Free(width_, height_, &pixels);
    if (!buffer) {
        // Both with the compositor (the window hidden, say): this frame
        // goes out once one comes back.
        awaitsFrame_ = true;
        return;
    }
    std::memcpy(pixels, canvas.Pixels(), (std::size_t)width_ * (std::size_t)height_ * 4);
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage(surface_, 0, 0, width_, height_);
    wl_surface_commit(surface_);
    buffers_.Attached(buffer);
    awaitsFrame_ = false;
    committed_++;
    display_.Flush();
}

}  // namespace qmw
