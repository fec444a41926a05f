// Internal to the files that use Xlib: a client-side picture of 32-bit
// 0x00RRGGBB pixels that travels to and from the server, through shared
// memory when the server can reach it, through the connection otherwise.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/raster/raster.h"
#include "platform/x11/connection/xlib.h"

#include <X11/extensions/XShm.h>

namespace qmx {

class PixelImage {
public:
    PixelImage(Conn &conn, bool shared) : conn_(conn), shared_(shared) {}
    ~PixelImage();
    PixelImage(const PixelImage &) = delete;
    PixelImage &operator=(const PixelImage &) = delete;

    // Whether this server and visual can take such pictures at all.
    static bool Supported(Conn &conn, bool shared);

    // Makes it width x height, keeping the memory when it is big enough;
    // the pixels are undefined afterwards.
    bool Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    raster::Image View();

    // Reads the pixels at (x, y) of a drawable of the screen's depth (the
    // root: what the screen shows there, inferiors included).
    bool Read(::Drawable drawable, int x, int y);
    // Read in two halves, through shared memory only: Request asks and
    // returns at once, Collect waits for the pixels (false when the server
    // refused; the error is not reported).  Until then the pixels are the
    // server's to write.
    bool Request(::Drawable drawable, int x, int y);
    bool Collect();
    bool Requested() const { return requested_; }
    // Writes rect of the picture to the same place of the window.
    bool Write(::Window window, GC gc, raster::Rect rect);

private:
    void Release();

    Conn &conn_;
    bool shared_;
    XImage *image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
    std::size_t capacity_ = 0;  // bytes
    std::vector<uint32_t> plain_;
    bool requested_ = false;
    unsigned int sequence_ = 0;  // of the request, as XCB counts
    int width_ = 0, height_ = 0;
};

}  // namespace qmx
