// Drawing calls: compositing, single pixels and rectangle fills.
#include <algorithm>

#include "platform/sim/sim.h"

namespace sim {

namespace {

constexpr uint32_t Pen = 0xFFFFFF;

// Where a window's RastPort draws: its origin and the area it may touch, in
// screen pixels.  A GZZ window's is its inner area, any other's the whole.
struct Canvas {
    int x, y;
    Area clip;
};

Canvas CanvasOf(const WinRecord &r)
{
    Area area = r.gzz ? InnerArea(r.window) : OuterArea(r.window);
    const struct BitMap &b = r.screen->bitmap;
    Area clip{std::max(area.x0, 0), std::max(area.y0, 0), std::min(area.x1, b.width),
              std::min(area.y1, b.height)};
    clip.x1 = std::max(clip.x1, clip.x0);
    clip.y1 = std::max(clip.y1, clip.y0);
    return {area.x0, area.y0, clip};
}

}  // namespace

uint32 Platform::CompositeTags(uint32 op, struct BitMap *source, struct BitMap *destination,
                               const struct TagItem *tags)
{
    // A bitmap of no screen is as good as none.
    for (struct BitMap **b : {&source, &destination}) {
        if (*b && !ScreenOfBitmap(*b)) {
            Error("not a bitmap of the platform");
            *b = nullptr;
        }
    }
    return compositor_.Draw(op, source, destination, tags);
}

int32 Platform::WritePixel(struct RastPort *rp, int16 x, int16 y)
{
    WinRecord *r = WinOfRPort(rp);
    if (!r || r->closed) {
        Error(r ? r->rportReported + " belongs to a closed window"
                : "not a RastPort of the platform");
        return -1;
    }
    recorder_.Pixel(r->id, x, y);
    Canvas c = CanvasOf(*r);
    int px = c.x + x, py = c.y + y;
    if (!c.clip.Contains(px, py)) return -1;
    struct BitMap &b = r->screen->bitmap;
    b.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(b.width) +
             static_cast<std::size_t>(px)] = Pen;
    return 0;
}

void Platform::RectFill(struct RastPort *rp, int32 minX, int32 minY, int32 maxX, int32 maxY,
                        uint32 color)
{
    WinRecord *r = WinOfRPort(rp);
    if (!r || r->closed) {
        Error(r ? r->rportReported + " belongs to a closed window"
                : "not a RastPort of the platform");
        return;
    }
    Canvas c = CanvasOf(*r);
    auto clampX = [&](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, c.clip.x0, c.clip.x1));
    };
    auto clampY = [&](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, c.clip.y0, c.clip.y1));
    };
    raster::Rect rect{clampX(int64_t{c.x} + minX), clampY(int64_t{c.y} + minY),
                      clampX(int64_t{c.x} + maxX + 1), clampY(int64_t{c.y} + maxY + 1)};
    if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0) return;
    raster::FillRect(r->screen->bitmap.Image(), rect, color);
}

}  // namespace sim
