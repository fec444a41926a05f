// graphics and Picasso96API: compositing the shared windows' frames into
// the program's own window, fills, and single pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/shared/graphics_calls.h"
#include "platform/wayland/library/platform.h"

using qmw::g_platform;

namespace {

using shared::kDrawn;
using shared::kNoDisplay;
using shared::kNotOurWindow;

qmw::WindowRecord *OpenOwn(const struct RastPort *rp)
{
    auto *r = rp ? static_cast<qmw::WindowRecord *>(rp->Platform) : nullptr;
    return r && r->own && !r->closed ? r : nullptr;
}

// The screen rectangle the triangles sample: their texture positions'
// bounds, to whole pixels.
qmw::Box ReadArea(const std::vector<raster::TexVertex> &v)
{
    float s0 = v[0].s, s1 = v[0].s, t0 = v[0].t, t1 = v[0].t;
    for (const raster::TexVertex &p : v) {
        s0 = std::fmin(s0, p.s), s1 = std::fmax(s1, p.s);
        t0 = std::fmin(t0, p.t), t1 = std::fmax(t1, p.t);
    }
    auto held = [](float f) { return (int)std::fmin(std::fmax(std::floor(f), -1e8f), 1e8f); };
    const int x0 = held(s0), y0 = held(t0), x1 = held(std::ceil(s1)), y1 = held(std::ceil(t1));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

uint32 GraphicsIFace::CompositeTags(uint32 op, struct BitMap *source, struct BitMap *destination,
                                    const struct TagItem *tags)
{
    qmw::Platform &p = *g_platform;
    if (!p.display) return kNoDisplay;
    shared::CompositeCall call;
    if (const uint32 refused = shared::ReadComposite(op, source, destination, tags, &call))
        return refused;
    qmw::WindowRecord *w = destination->window;
    if (!w || !w->own || w->closed) return kNotOurWindow;

    // Only the window's inner area is drawn into, whatever the rectangle.
    const qmw::Box inner = w->Inner();
    const shared::Rect clip = shared::Clip(call, inner);
    if (call.count == 0 || Empty(clip)) return kDrawn;

    const std::size_t count = call.count;
    p.vertices.resize(count);
    std::memcpy(p.vertices.data(), call.vertices, count * sizeof(raster::TexVertex));
    for (raster::TexVertex &v : p.vertices) {
        v.x -= (float)inner.x;
        v.y -= (float)inner.y;
    }
    const qmw::Box read = ReadArea(p.vertices);
    const int index = qmw::WindowAt(p.placed.data(), p.slots.data(), (int)p.slots.size(), read);

    qmw::Composite job;
    job.vertices = p.vertices.data();
    job.count = count;
    job.clip = clip;
    job.filter = call.filter;
    qmw::FrameView view;
    if (index >= 0 && p.casting && p.casting->Latest(index, &view)) {
        job.source = index;
        job.version = p.shared[(std::size_t)index]->frames;
        job.pixels = {view.pixels, view.width, view.height, view.stride};
        job.sx = p.placed[(std::size_t)index].x;
        job.sy = p.placed[(std::size_t)index].y;
    }
    if (w->canvas.Width() != inner.w || w->canvas.Height() != inner.h)
        w->canvas.Resize(inner.w, inner.h);
    w->canvas.Composite(job);
    if (job.source >= 0) p.sourceShown = true;

    p.stats.Frame();
    return kDrawn;
}

// The drawing is done when each call returns.
void GraphicsIFace::WaitBlit() {}

int32 GraphicsIFace::WritePixel(struct RastPort *rp, int16 x, int16 y)
{
    qmw::Platform &p = *g_platform;
    auto *r = rp ? static_cast<qmw::WindowRecord *>(rp->Platform) : nullptr;
    if (!p.display || !r || r->closed) return -1;
    int cx, cy;
    if (!shared::PixelAt(*r, x, y, &cx, &cy)) return -1;
    // Another program's window takes no drawing from this one.
    if (!r->own) return 0;
    // Pen 1 of the default palette: black.
    r->canvas.Point(cx, cy, 0x000000);
    return 0;
}

void P96IFace::p96RectFill(struct RastPort *rp, int32 minX, int32 minY, int32 maxX, int32 maxY,
                           uint32 color)
{
    qmw::WindowRecord *r = OpenOwn(rp);
    if (!r) return;
    const shared::Rect fill = shared::FillArea(*r, minX, minY, maxX, maxY);
    if (Empty(fill)) return;
    const qmw::Box inner = r->Inner();
    if (r->canvas.Width() != inner.w || r->canvas.Height() != inner.h)
        r->canvas.Resize(inner.w, inner.h);
    r->canvas.Fill(fill, color & 0xFFFFFF);
}
