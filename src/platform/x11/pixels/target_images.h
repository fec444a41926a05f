// Internal to the files that use Xlib: a window's picture as the client-side
// way draws it.  Through shared memory the server reads a written picture
// only when it comes to the write, so there are two: the next frame is
// drawn into one while the server may still be reading the other.
#pragma once

#include <vector>

#include "platform/x11/pixels/bands.h"
#include "platform/x11/pixels/image.h"

namespace qmx {

class TargetImages {
public:
    TargetImages(Conn &conn, bool shared);
    ~TargetImages();
    TargetImages(const TargetImages &) = delete;
    TargetImages &operator=(const TargetImages &) = delete;

    // Both width x height and black; false when the memory cannot be had.
    bool Resize(int width, int height);
    int Width() const { return images_[0].Width(); }
    int Height() const { return images_[0].Height(); }

    // The image the next frame draws into, once the server is done with it
    // (handled: a serial the server is known to be past), holding what the
    // window shows except in covers, which the frame overwrites whole.
    raster::Image Next(const std::vector<raster::Rect> &covers, unsigned long handled,
                       Bands &bands);
    // Writes rect of the image Next gave to the same place of the window.
    bool Write(::Window window, GC gc, raster::Rect rect);
    // Returns once the server has read every write.
    void Settle();

private:
    int Count() const { return shared_ ? 2 : 1; }
    bool Busy(int i, unsigned long handled) const;
    void CopyStale(int to, const std::vector<raster::Rect> &covers, Bands &bands);

    Conn &conn_;
    bool shared_;
    PixelImage images_[2];
    int drawn_ = 0;                  // the image Next gave last
    unsigned long written_[2] = {};  // the serial of each one's last write
    // What the other image changed since this one was drawn into.
    raster::Rect stale_[2];
    std::vector<raster::Rect> pieces_, cut_;
};

}  // namespace qmx
