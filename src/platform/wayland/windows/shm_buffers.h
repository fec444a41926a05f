// windows/: the mirror window (an xdg-shell toplevel, or a libdecor frame
// where the compositor draws no decorations), its buffers and its canvas,
// and the virtual screen of the shared windows.
//
// Two wl_shm buffers of one size in one pool, reused frame after frame: a
// frame goes into whichever the compositor has released.  The pool is made
// again only when the size changes.
#pragma once

#include <cstdint>

struct wl_shm;
struct wl_shm_pool;
struct wl_buffer;

namespace qmw {

class ShmBuffers {
public:
    explicit ShmBuffers(struct wl_shm *shm) : shm_(shm) {}
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers &) = delete;
    ShmBuffers &operator=(const ShmBuffers &) = delete;

    // A released buffer of that size, its pixels (XRGB8888, stride = width)
    // in *pixels; null when both are still with the compositor or memory
    // could not be had.
    struct wl_buffer *Free(int width, int height, uint32_t **pixels);
    // The buffer went to the compositor.
    void Attached(struct wl_buffer *buffer);
    void OnRelease(struct wl_buffer *buffer);

private:
    bool Make(int width, int height);
    void Drop();

    struct wl_shm *shm_;
    struct Buffer {
        struct wl_buffer *buffer = nullptr;
        uint32_t *pixels = nullptr;
        bool busy = false;
    } buffers_[2];
    void *memory_ = nullptr;
    std::size_t bytes_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace qmw
