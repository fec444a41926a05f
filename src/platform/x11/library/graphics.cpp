// graphics and Picasso96API: compositing the screen into the program's own
// windows, fills, and single pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/shared/rect.h"
#include "platform/shared/tags.h"
#include "platform/x11/library/platform.h"
#include "platform/x11/input/send.h"

using qmx::g_platform;

namespace {

// CompositeTags' results.
enum : uint32 {
    kDrawn = 0,
    kUnsupportedOperator = 1,  // any op but COMPOSITE_Src
    kBadArguments = 2,         // no bitmap, no vertices, another vertex format, too many
    kNotOurWindow = 3,         // the destination is not an open window of this program
    kDrawingFailed = 4,        // the server refused, or memory ran out
    kNoDisplay = 5,
};

constexpr uint32 kMostTriangles = 1u << 16;

using Span = shared::Rect64;

qmx::WindowRecord *OpenOwn(const struct RastPort *rp)
{
    auto *r = rp ? static_cast<qmx::WindowRecord *>(rp->Platform) : nullptr;
    return r && r->own && !r->closed && !r->vanished ? r : nullptr;
}

// Where a RastPort's (0, 0) lies in the client area: the inner top-left
// with GimmeZeroZero, the outer one otherwise.
void Origin(const qmx::WindowRecord &r, int64_t *x, int64_t *y)
{
    const bool inner = r.own && r.gimmeZeroZero;
    *x = inner ? 0 : -(int64_t)r.window.BorderLeft;
    *y = inner ? 0 : -(int64_t)r.window.BorderTop;
}

// The rectangle of root pixels the triangles sample, when its edges are
// whole pixels.
bool ReadArea(const std::vector<raster::TexVertex> &v, qmx::Box *area)
{
    float s0 = v[0].s, s1 = v[0].s, t0 = v[0].t, t1 = v[0].t;
    for (const raster::TexVertex &p : v) {
        s0 = std::min(s0, p.s), s1 = std::max(s1, p.s);
        t0 = std::min(t0, p.t), t1 = std::max(t1, p.t);
    }
    const float limit = 1 << 24;
    for (float f : {s0, s1, t0, t1})
        if (!(std::fabs(f) < limit) || f != std::floor(f)) return false;
    *area = {(int)s0, (int)t0, (int)(s1 - s0), (int)(t1 - t0)};
    return true;
}

// Whose pixels a read of area takes: the top-level window of another
// program whose recorded client area is exactly that, the topmost of
// several; 0 for the screen's.
qmx::XWin SourceFor(qmx::Platform &p, const qmx::Box &area)
{
    constexpr int kMost = 16;
    qmx::XWin equal[kMost];
    int count = 0;
    for (const struct Window *w = p.screen.FirstWindow; w; w = w->NextWindow) {
        const auto *r = static_cast<const qmx::WindowRecord *>(w->Platform);
        if (!r || r->own || r->closed) continue;
        const qmx::Box inner = r->Inner();
        if (inner == area && count < kMost) equal[count++] = r->xwin;
    }
    if (count <= 1) return count ? equal[0] : 0;
    return p.sources->Topmost(equal, count);
}

}  // namespace

uint32 GraphicsIFace::CompositeTags(uint32 op, struct BitMap *source, struct BitMap *destination,
                                    const struct TagItem *tags)
{
    qmx::Platform &p = *g_platform;
    if (!p.conn || !p.drawer) return kNoDisplay;
    if (op != COMPOSITE_Src) return kUnsupportedOperator;

    const shared::CompositeTags t = shared::ReadCompositeTags(tags);
    const void *array = t.vertexArray.value_or(nullptr);
    const uint32 triangles = t.numTriangles.value_or(0), flags = t.flags.value_or(0);
    if (!source || !destination || !array || t.vertexFormat != COMPVF_STW0_Present ||
        triangles > kMostTriangles)
        return kBadArguments;
    qmx::WindowRecord *w = destination->window;
    if (!w || !w->own || w->closed) return kNotOurWindow;
    // Destroyed by another client: the close request is on its way.
    if (w->vanished) return kDrawn;

    // A refusal read together with the window's destruction by another
    // client (a frame that waited for the server, as one timed for the
    // choice of way does) is the close on its way, no failure.
    const auto refusal = [&] {
        return qmx::DestroyQueued(*p.conn, w->xwin) ? kDrawn : kDrawingFailed;
    };
    // Drawing the server refused since the last frame, its errors arrived
    // late, fails this frame.
    p.conn->SettleDrawing();
    if (p.conn->TakeDrawingRefusal()) return refusal();

    // Only the window's inner area is drawn into, whatever the rectangle.
    const qmx::Box inner = w->Inner();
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
    qmx::Box read;
    const bool whole = ReadArea(p.vertices, &read) && read.w > 0 && read.h > 0;
    const qmx::SourceView from = p.sources->Read(whole ? SourceFor(p, read) : 0, read);
    for (raster::TexVertex &v : p.vertices) {
        v.x -= (float)inner.x;
        v.y -= (float)inner.y;
        v.s -= (float)from.x;
        v.t -= (float)from.y;
    }
    qmx::CompositeJob job;
    job.window = w->xwin;
    job.source = p.shrunk->Fit(from, p.vertices.data(), count, inner.w, inner.h);
    job.width = inner.w;
    job.height = inner.h;
    job.vertices = p.vertices.data();
    job.count = count;
    job.clip = {(int)(clip.x0 - inner.x), (int)(clip.y0 - inner.y), (int)(clip.x1 - inner.x),
                (int)(clip.y1 - inner.y)};
    job.filter = (flags & COMPFLAG_SrcFilter) ? raster::Filter::Bilinear : raster::Filter::Nearest;
    const bool drawn = p.drawer->Composite(job);
    const bool refused = p.conn->TakeDrawingRefusal();
    if (!drawn || refused) return refusal();

    p.stats.Frame();
    return kDrawn;
}

void GraphicsIFace::WaitBlit()
{
    if (g_platform->drawer) g_platform->drawer->Finish();
}

int32 GraphicsIFace::WritePixel(struct RastPort *rp, int16 x, int16 y)
{
    qmx::Platform &p = *g_platform;
    auto *r = rp ? static_cast<qmx::WindowRecord *>(rp->Platform) : nullptr;
    if (!p.conn || !r || r->closed || r->vanished) return -1;
    int64_t ox, oy;
    Origin(*r, &ox, &oy);
    const int64_t cx = x + ox, cy = y + oy;
    const qmx::Box inner = r->Inner();
    if (cx < 0 || cy < 0 || cx >= inner.w || cy >= inner.h) return -1;
    // Pen 1 of the default palette: black.
    qmx::DrawPoint(*p.conn, r->xwin, (int)cx, (int)cy, 0x000000);
    return 0;
}

void P96IFace::p96RectFill(struct RastPort *rp, int32 minX, int32 minY, int32 maxX, int32 maxY,
                           uint32 color)
{
    qmx::Platform &p = *g_platform;
    qmx::WindowRecord *r = OpenOwn(rp);
    if (!r || !p.drawer) return;
    int64_t ox, oy;
    Origin(*r, &ox, &oy);
    const qmx::Box inner = r->Inner();
    const Span fill =
        Intersect(Span{minX + ox, minY + oy, (int64_t)maxX + 1 + ox, (int64_t)maxY + 1 + oy},
                  Span{0, 0, inner.w, inner.h});
    if (Empty(fill)) return;
    p.drawer->Fill(r->xwin, inner.w, inner.h,
                   {(int)fill.x0, (int)fill.y0, (int)fill.x1, (int)fill.y1}, color & 0xFFFFFF);
}
