#include "platform/wayland/windows/canvas.h"

#include <cstring>

namespace qmw {

void Canvas::Resize(int width, int height)
{
    if (width == width_ && height == height_) return;
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign((std::size_t)width_ * (std::size_t)height_, 0);
    shownValid_ = false;
    pending_.clear();
    changed_ = true;
}

void Canvas::Apply(const FillOp &f)
{
    raster::FillRect({pixels_.data(), width_, height_, width_}, f.rect, f.rgb);
    changed_ = true;
}

void Canvas::Fill(raster::Rect rect, uint32_t rgb)
{
    rect = shared::Intersect(rect, raster::Rect{0, 0, width_, height_});
    if (shared::Empty(rect)) return;
    // A fill may be drawn now or later: the composite after it decides.
    if (pending_.size() < 64) {
        pending_.push_back({rect, rgb});
    } else {
        Settle();
        Apply({rect, rgb});
    }
}

bool Canvas::SameAsShown(const struct Composite &job) const
{
    if (drawAlways_ || !shownValid_ || job.source != shownSource_ || job.version != shownVersion_ ||
        !(job.clip == shownClip_) || job.filter != shownFilter_ || pending_ != shownFills_ ||
        job.count != shownVertices_.size())
        return false;
    return job.count == 0 ||
           std::memcmp(job.vertices, shownVertices_.data(), job.count * sizeof *job.vertices) == 0;
}

void Canvas::Composite(const struct Composite &job)
{
    if (SameAsShown(job)) {
        pending_.clear();
        kept_++;
        return;
    }
    shownFills_ = pending_;
    for (const FillOp &f : pending_) Apply(f);
    pending_.clear();
    shownValid_ = true;
    shownSource_ = job.source;
    shownVersion_ = job.version;
    shownClip_ = job.clip;
    shownFilter_ = job.filter;
    shownVertices_.assign(job.vertices, job.vertices + job.count);
    // The vertices' texture positions, from the screen's to the frame's.
    for (raster::TexVertex &v : shownVertices_) {
        v.s -= (float)job.sx;
        v.t -= (float)job.sy;
    }
    raster::ConstImage src = job.pixels;
    if (!src.pixels || src.width <= 0 || src.height <= 0) {
        black_.assign(1, 0);
        src = {black_.data(), 1, 1, 1};
    }
    raster::DrawTriangles({pixels_.data(), width_, height_, width_}, src, shownVertices_.data(),
                          shownVertices_.size(), job.clip, job.filter);
    // What is kept for the comparison is what was asked for.
    shownVertices_.assign(job.vertices, job.vertices + job.count);
    drawn_++;
    changed_ = true;
}

void Canvas::Point(int x, int y, uint32_t rgb)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Settle();
    pixels_[(std::size_t)y * (std::size_t)width_ + (std::size_t)x] = rgb;
    // The composite after it must draw again.
    shownValid_ = false;
    changed_ = true;
}

void Canvas::Settle()
{
    if (pending_.empty()) return;
    for (const FillOp &f : pending_) Apply(f);
    pending_.clear();
    // What shows is no longer the last composite alone.
    shownValid_ = false;
}

bool Canvas::TakeChanged()
{
    const bool c = changed_;
    changed_ = false;
    return c;
}

}  // namespace qmw
