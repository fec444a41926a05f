#include "platform/x11/pixels/target_images.h"

#include <algorithm>
#include <cstring>

namespace qmx {

namespace {

constexpr int kCopyRows = 64;

// r without cover, in up to four pieces.
void Cut(const raster::Rect &r, const raster::Rect &cover, std::vector<raster::Rect> &out)
{
    const raster::Rect c = Intersect(r, cover);
    if (Empty(c)) {
        out.push_back(r);
        return;
    }
    const raster::Rect parts[4] = {{r.x0, r.y0, r.x1, c.y0},
                                   {r.x0, c.y1, r.x1, r.y1},
                                   {r.x0, c.y0, c.x0, c.y1},
                                   {c.x1, c.y0, r.x1, c.y1}};
    for (const raster::Rect &p : parts)
        if (!Empty(p)) out.push_back(p);
}

}  // namespace

TargetImages::TargetImages(Conn &conn, bool shared)
    : conn_(conn), shared_(shared), images_{{conn, shared}, {conn, shared}}
{
    pieces_.reserve(16);
    cut_.reserve(16);
}

TargetImages::~TargetImages() { Settle(); }

bool TargetImages::Busy(int i, unsigned long handled) const
{
    if (!shared_ || written_[i] == 0) return false;
    const unsigned long seen = std::max(handled, LastKnownRequestProcessed(conn_.X().dpy));
    return written_[i] > seen;
}

void TargetImages::Settle()
{
    if (Busy(0, 0) || Busy(1, 0)) conn_.Sync();
    written_[0] = written_[1] = 0;
}

bool TargetImages::Resize(int width, int height)
{
    Settle();
    for (int i = 0; i < Count(); i++) {
        if (!images_[i].Resize(width, height)) return false;
        raster::FillRect(images_[i].View(), {0, 0, width, height}, 0);
        stale_[i] = {};
    }
    return true;
}

void TargetImages::CopyStale(int to, const std::vector<raster::Rect> &covers, Bands &bands)
{
    if (Empty(stale_[to])) return;
    pieces_.assign(1, stale_[to]);
    stale_[to] = {};
    for (const raster::Rect &cover : covers) {
        if (Empty(cover)) continue;
        cut_.clear();
        for (const raster::Rect &p : pieces_) Cut(p, cover, cut_);
        pieces_.swap(cut_);
    }
    const raster::Image dst = images_[to].View(), src = images_[to ^ 1].View();
    for (const raster::Rect &p : pieces_) {
        const int rows = p.y1 - p.y0;
        const std::size_t bytes = (std::size_t)(p.x1 - p.x0) * 4;
        bands.Run((rows + kCopyRows - 1) / kCopyRows, [&](int band) {
            const int y1 = std::min(p.y1, p.y0 + (band + 1) * kCopyRows);
            for (int y = p.y0 + band * kCopyRows; y < y1; y++)
                std::memcpy(dst.pixels + y * dst.stride + p.x0,
                            src.pixels + y * src.stride + p.x0, bytes);
        });
    }
}

raster::Image TargetImages::Next(const std::vector<raster::Rect> &covers, unsigned long handled,
                                 Bands &bands)
{
    const int next = (drawn_ + 1) % Count();
    if (Busy(next, handled)) {
        conn_.Sync();
        written_[0] = written_[1] = 0;
    }
    CopyStale(next, covers, bands);
    drawn_ = next;
    return images_[next].View();
}

bool TargetImages::Write(::Window window, GC gc, raster::Rect rect)
{
    if (!images_[drawn_].Write(window, gc, rect)) return false;
    // Xlib counts the write as its last request.
    written_[drawn_] = NextRequest(conn_.X().dpy) - 1;
    if (Count() == 2) stale_[drawn_ ^ 1] = Union(stale_[drawn_ ^ 1], rect);
    return true;
}

}  // namespace qmx
