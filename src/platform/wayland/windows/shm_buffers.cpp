#include "platform/wayland/windows/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace qmw {

namespace {

void Release(void *data, struct wl_buffer *buffer)
{
    static_cast<ShmBuffers *>(data)->OnRelease(buffer);
}
const struct wl_buffer_listener kBuffer = {Release};

}  // namespace

ShmBuffers::~ShmBuffers() { Drop(); }

void ShmBuffers::Drop()
{
    for (Buffer &b : buffers_) {
        if (b.buffer) wl_buffer_destroy(b.buffer);
        b = {};
    }
    if (memory_) munmap(memory_, bytes_);
    memory_ = nullptr;
    bytes_ = 0;
    width_ = height_ = 0;
}

bool ShmBuffers::Make(int width, int height)
{
    Drop();
    const std::size_t one = (std::size_t)width * (std::size_t)height * 4;
    if (one == 0 || one > (std::size_t)INT32_MAX / 2) return false;
    const int fd = memfd_create("quadmirror-wayland", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, (off_t)(one * 2)) != 0) {
        close(fd);
        return false;
    }
    void *memory = mmap(nullptr, one * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    struct wl_shm_pool *pool = wl_shm_create_pool(shm_, fd, (int32_t)(one * 2));
    close(fd);
    memory_ = memory;
    bytes_ = one * 2;
    width_ = width;
    height_ = height;
    for (int i = 0; i < 2; i++) {
        Buffer &b = buffers_[i];
        b.buffer = wl_shm_pool_create_buffer(pool, (int32_t)(one * (std::size_t)i), width, height,
                                             width * 4, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &kBuffer, this);
        b.pixels = reinterpret_cast<uint32_t *>(static_cast<char *>(memory) + one * (std::size_t)i);
    }
    // The buffers keep the pool's memory.
    wl_shm_pool_destroy(pool);
    return true;
}

struct wl_buffer *ShmBuffers::Free(int width, int height, uint32_t **pixels)
{
    if (width != width_ || height != height_) {
        // Buffers the compositor still holds go with their pool: it keeps
        // its own reference to the memory until it releases them.
        if (!Make(width, height)) return nullptr;
    }
    for (Buffer &b : buffers_) {
        if (b.busy || !b.buffer) continue;
        *pixels = b.pixels;
        return b.buffer;
    }
    return nullptr;
}

void ShmBuffers::Attached(struct wl_buffer *buffer)
{
    for (Buffer &b : buffers_)
        if (b.buffer == buffer) b.busy = true;
}

void ShmBuffers::OnRelease(struct wl_buffer *buffer)
{
    for (Buffer &b : buffers_)
        if (b.buffer == buffer) b.busy = false;
}

}  // namespace qmw
