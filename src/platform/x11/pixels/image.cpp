#include "platform/x11/pixels/image.h"

#include <X11/Xlib-xcb.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <cstdlib>

#include <cstring>

namespace qmx {

namespace {

bool NativeLayout(const XImage *image)
{
    const int one = 1;
    const bool little = *reinterpret_cast<const char *>(&one) == 1;
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
           image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
           image->byte_order == (little ? LSBFirst : MSBFirst);
}

}  // namespace

PixelImage::~PixelImage() { Release(); }

void PixelImage::Release()
{
    XState &x = conn_.X();
    // The server writes before it reads the detach below; the reply is
    // only not wanted any more.
    if (requested_) xcb_discard_reply(XGetXCBConnection(x.dpy), sequence_);
    requested_ = false;
    if (image_) {
        image_->data = nullptr;  // the pixels are not Xlib's to free
        XDestroyImage(image_);
        image_ = nullptr;
    }
    if (attached_) {
        XShmDetach(x.dpy, &segment_);
        conn_.Sync();
        attached_ = false;
    }
    if (segment_.shmaddr) {
        shmdt(segment_.shmaddr);
        segment_ = {};
    }
    capacity_ = 0;
    width_ = height_ = 0;
}

bool PixelImage::Supported(Conn &conn, bool shared)
{
    XState &x = conn.X();
    if (x.depth != 24 || (shared && !XShmQueryExtension(x.dpy))) return false;
    PixelImage probe(conn, shared);
    return probe.Resize(16, 16) && NativeLayout(probe.image_);
}

bool PixelImage::Resize(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    if (image_ && width == width_ && height == height_) return true;
    XState &x = conn_.X();
    if (requested_) Collect();
    const std::size_t bytes = (std::size_t)width * (std::size_t)height * 4;
    if (image_) {
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
    }
    if (!shared_) {
        if (plain_.size() < bytes / 4) plain_.resize(bytes / 4);
        image_ = XCreateImage(x.dpy, x.visual, (unsigned)x.depth, ZPixmap, 0,
                              reinterpret_cast<char *>(plain_.data()), (unsigned)width,
                              (unsigned)height, 32, width * 4);
    } else {
        if (bytes > capacity_) {
            Release();
            const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (id < 0) return false;
            void *address = shmat(id, nullptr, 0);
            // Marked for removal now, so that it goes with the last detach
            // even if this process dies.
            shmctl(id, IPC_RMID, nullptr);
            if (address == (void *)-1) return false;
            segment_.shmid = id;
            segment_.shmaddr = static_cast<char *>(address);
            segment_.readOnly = False;
            ErrorTrap trap(conn_);
            XShmAttach(x.dpy, &segment_);
            if (trap.Failed()) {
                shmdt(segment_.shmaddr);
                segment_ = {};
                return false;
            }
            attached_ = true;
            capacity_ = bytes;
        }
        image_ = XShmCreateImage(x.dpy, x.visual, (unsigned)x.depth, ZPixmap, segment_.shmaddr,
                                 &segment_, (unsigned)width, (unsigned)height);
    }
    if (!image_ || image_->bytes_per_line != width * 4 || !NativeLayout(image_)) {
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

raster::Image PixelImage::View()
{
    if (!image_) return {};
    return {reinterpret_cast<uint32_t *>(image_->data), width_, height_, width_};
}

bool PixelImage::Read(::Drawable drawable, int rx, int ry)
{
    XState &x = conn_.X();
    if (!image_) return false;
    if (shared_) return XShmGetImage(x.dpy, drawable, image_, rx, ry, AllPlanes);
    // XGetSubImage would copy pixel by pixel through XPutPixel, ten times
    // slower than the fetch itself; rows in our own layout copy whole.
    XImage *got =
        XGetImage(x.dpy, drawable, rx, ry, (unsigned)width_, (unsigned)height_, AllPlanes, ZPixmap);
    if (!got) return false;
    // A pixmap's image comes without colour masks: this depth's layout is
    // the screen's, which Supported() checked.
    const bool whole = got->depth == image_->depth && got->bits_per_pixel == 32 &&
                       got->byte_order == image_->byte_order && got->width == width_ &&
                       got->height == height_ && got->bytes_per_line >= width_ * 4;
    if (whole)
        for (int row = 0; row < height_; row++)
            std::memcpy(image_->data + (std::size_t)row * (std::size_t)image_->bytes_per_line,
                        got->data + (std::size_t)row * (std::size_t)got->bytes_per_line,
                        (std::size_t)width_ * 4);
    XDestroyImage(got);
    if (whole) return true;
    return XGetSubImage(x.dpy, drawable, rx, ry, (unsigned)width_, (unsigned)height_, AllPlanes,
                        ZPixmap, image_, 0, 0) != nullptr;
}

bool PixelImage::Request(::Drawable drawable, int rx, int ry)
{
    XState &x = conn_.X();
    if (!image_ || !shared_ || requested_) return false;
    xcb_connection_t *c = XGetXCBConnection(x.dpy);
    // Xlib's queue goes out first, so the server sees the requests in the
    // order they were made.
    const xcb_shm_get_image_cookie_t cookie = xcb_shm_get_image(
        c, (xcb_drawable_t)drawable, (int16_t)rx, (int16_t)ry, (uint16_t)width_,
        (uint16_t)height_, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, (xcb_shm_seg_t)segment_.shmseg, 0);
    xcb_flush(c);
    sequence_ = cookie.sequence;
    requested_ = true;
    return true;
}

bool PixelImage::Collect()
{
    if (!requested_) return false;
    requested_ = false;
    xcb_generic_error_t *error = nullptr;
    xcb_shm_get_image_reply_t *reply = xcb_shm_get_image_reply(
        XGetXCBConnection(conn_.X().dpy), xcb_shm_get_image_cookie_t{sequence_}, &error);
    const bool whole = reply && reply->size >= (uint32_t)width_ * (uint32_t)height_ * 4;
    std::free(reply);
    std::free(error);
    return whole;
}

bool PixelImage::Write(::Window window, GC gc, raster::Rect r)
{
    XState &x = conn_.X();
    if (!image_ || Empty(r)) return false;
    const unsigned w = (unsigned)(r.x1 - r.x0), h = (unsigned)(r.y1 - r.y0);
    if (shared_)
        return XShmPutImage(x.dpy, window, gc, image_, r.x0, r.y0, r.x0, r.y0, w, h, False);
    XPutImage(x.dpy, window, gc, image_, r.x0, r.y0, r.x0, r.y0, w, h);
    return true;
}

}  // namespace qmx
