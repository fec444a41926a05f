// graphics and Picasso96API: compositing the screen into the program's own
// windows, fills, and single pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/shared/graphics_calls.h"
#include "platform/x11/library/platform.h"
#include "platform/x11/input/send.h"

using qmx::g_platform;

namespace {

using shared::kDrawingFailed;
using shared::kDrawn;
using shared::kNoDisplay;
using shared::kNotOurWindow;

qmx::WindowRecord *OpenOwn(const struct RastPort *rp)
{
    auto *r = rp ? static_cast<qmx::WindowRecord *>(rp->Platform) : nullptr;
    return r && r->own && !r->closed && !r->vanished ? r : nullptr;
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
    shared::CompositeCall call;
    if (const uint32 refused = shared::ReadComposite(op, source, destination, tags, &call))
        return refused;
    qmx::WindowRecord *w = destination->window;
    if (!w || !w->own || w->closed) return kNotOurWindow;
    // Destroyed by another client: the close request is on its way.
    if (w->vanished) return kDrawn;

    // A refusal read together with the window's destruction by another
    // client (a frame that waited for the server, as one timed for the
    // choice of way does, or one still on its way when the window went) is
    // the close on its way, no failure, and goes unsaid.
    const auto refusal = [&](const std::optional<std::string> &line) {
        if (qmx::DestroyQueued(*p.conn, w->xwin)) return kDrawn;
        if (line) std::fputs(line->c_str(), stderr);
        return kDrawingFailed;
    };
    // Drawing the server refused since the last frame, its errors arrived
    // late, fails this frame.
    p.conn->SettleDrawing();
    if (const std::optional<std::string> line = p.conn->TakeDrawingRefusal()) return refusal(line);

    // Only the window's inner area is drawn into, whatever the rectangle.
    const qmx::Box inner = w->Inner();
    const shared::Rect clip = shared::Clip(call, inner);
    if (call.count == 0 || Empty(clip)) return kDrawn;

    const std::size_t count = call.count;
    p.vertices.resize(count);
    std::memcpy(p.vertices.data(), call.vertices, count * sizeof(raster::TexVertex));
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
    job.clip = clip;
    job.filter = call.filter;
    const bool drawn = p.drawer->Composite(job);
    const std::optional<std::string> line = p.conn->TakeDrawingRefusal();
    if (!drawn || line) return refusal(line);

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
    int cx, cy;
    if (!shared::PixelAt(*r, x, y, &cx, &cy)) return -1;
    // Pen 1 of the default palette: black.
    qmx::DrawPoint(*p.conn, r->xwin, cx, cy, 0x000000);
    return 0;
}

void P96IFace::p96RectFill(struct RastPort *rp, int32 minX, int32 minY, int32 maxX, int32 maxY,
                           uint32 color)
{
    qmx::Platform &p = *g_platform;
    qmx::WindowRecord *r = OpenOwn(rp);
    if (!r || !p.drawer) return;
    const shared::Rect fill = shared::FillArea(*r, minX, minY, maxX, maxY);
    if (Empty(fill)) return;
    const qmx::Box inner = r->Inner();
    p.drawer->Fill(r->xwin, inner.w, inner.h, fill, color & 0xFFFFFF);
}
