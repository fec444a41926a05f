// graphics and Picasso96API: compositing the shared windows' frames into
// the program's own window, fills, and single pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/shared/rect.h"
#include "platform/shared/tags.h"
#include "platform/wayland/library/platform.h"

using qmw::g_platform;

namespace {

// CompositeTags' results, as on X11.
enum : uint32 {
    kDrawn = 0,
    kUnsupportedOperator = 1,
    kBadArguments = 2,
    kNotOurWindow = 3,
    kNoDisplay = 5,
};

constexpr uint32 kMostTriangles = 1u << 16;

using Span = shared::Rect64;

qmw::WindowRecord *OpenOwn(const struct RastPort *rp)
{
    auto *r = rp ? static_cast<qmw::WindowRecord *>(rp->Platform) : nullptr;
    return r && r->own && !r->closed ? r : nullptr;
}

void Origin(const qmw::WindowRecord &r, int64_t *x, int64_t *y)
{
    const bool inner = r.own && r.gimmeZeroZero;
    *x = inner ? 0 : -(int64_t)r.window.BorderLeft;
    *y = inner ? 0 : -(int64_t)r.window.BorderTop;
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
    if (op != COMPOSITE_Src) return kUnsupportedOperator;

    const shared::CompositeTags t = shared::ReadCompositeTags(tags);
    const void *array = t.vertexArray.value_or(nullptr);
    const uint32 triangles = t.numTriangles.value_or(0), flags = t.flags.value_or(0);
    if (!source || !destination || !array || t.vertexFormat != COMPVF_STW0_Present ||
        triangles > kMostTriangles)
        return kBadArguments;
    qmw::WindowRecord *w = destination->window;
    if (!w || !w->own || w->closed) return kNotOurWindow;

    // Only the window's inner area is drawn into, whatever the rectangle.
    const qmw::Box inner = w->Inner();
    const Span area{inner.x, inner.y, (int64_t)inner.x + inner.w, (int64_t)inner.y + inner.h};
    Span dest = area;
    if (t.destX) dest.x0 = shared::Signed(*t.destX);
    if (t.destY) dest.y0 = shared::Signed(*t.destY);
    if (t.destWidth) dest.x1 = dest.x0 + shared::Signed(*t.destWidth);
    if (t.destHeight) dest.y1 = dest.y0 + shared::Signed(*t.destHeight);
    const Span clip = shared::Intersect(dest, area);
    if (triangles == 0 || Empty(clip)) return kDrawn;

    const std::size_t count = (std::size_t)triangles * 3;
    p.vertices.resize(count);
    std::memcpy(p.vertices.data(), array, count * sizeof(raster::TexVertex));
    for (raster::TexVertex &v : p.vertices) {
        v.x -= (float)inner.x;
        v.y -= (float)inner.y;
    }
    const qmw::Box read = ReadArea(p.vertices);
    const int index = qmw::WindowAt(p.placed.data(), p.slots.data(), (int)p.slots.size(), read);

    qmw::Composite job;
    job.vertices = p.vertices.data();
    job.count = count;
    job.clip = {(int)(clip.x0 - inner.x), (int)(clip.y0 - inner.y), (int)(clip.x1 - inner.x),
                (int)(clip.y1 - inner.y)};
    job.filter = (flags & COMPFLAG_SrcFilter) ? raster::Filter::Bilinear : raster::Filter::Nearest;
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
    int64_t ox, oy;
    Origin(*r, &ox, &oy);
    const int64_t cx = x + ox, cy = y + oy;
    const qmw::Box inner = r->Inner();
    if (cx < 0 || cy < 0 || cx >= inner.w || cy >= inner.h) return -1;
    // Another program's window takes no drawing from this one.
    if (!r->own) return 0;
    // Pen 1 of the default palette: black.
    r->canvas.Point((int)cx, (int)cy, 0x000000);
    return 0;
}

void P96IFace::p96RectFill(struct RastPort *rp, int32 minX, int32 minY, int32 maxX, int32 maxY,
                           uint32 color)
{
    qmw::WindowRecord *r = OpenOwn(rp);
    if (!r) return;
    int64_t ox, oy;
    Origin(*r, &ox, &oy);
    const qmw::Box inner = r->Inner();
    const Span fill =
        Intersect(Span{minX + ox, minY + oy, (int64_t)maxX + 1 + ox, (int64_t)maxY + 1 + oy},
                  Span{0, 0, inner.w, inner.h});
    if (Empty(fill)) return;
    if (r->canvas.Width() != inner.w || r->canvas.Height() != inner.h)
        r->canvas.Resize(inner.w, inner.h);
    r->canvas.Fill({(int)fill.x0, (int)fill.y0, (int)fill.x1, (int)fill.y1}, color & 0xFFFFFF);
}
