#include "platform/shared/graphics_calls.h"

namespace shared {

namespace {

constexpr uint32 kMostTriangles = 1u << 16;

}  // namespace

uint32 ReadComposite(uint32 op, const struct BitMap *source, const struct BitMap *destination,
                     const struct TagItem *tags, CompositeCall *call)
{
    if (op != COMPOSITE_Src) return kUnsupportedOperator;
    const CompositeTags t = ReadCompositeTags(tags);
    const void *array = t.vertexArray.value_or(nullptr);
    const uint32 triangles = t.numTriangles.value_or(0), flags = t.flags.value_or(0);
    if (!source || !destination || !array || t.vertexFormat != COMPVF_STW0_Present ||
        triangles > kMostTriangles)
        return kBadArguments;
    call->vertices = array;
    call->count = (std::size_t)triangles * 3;
    call->filter =
        (flags & COMPFLAG_SrcFilter) ? raster::Filter::Bilinear : raster::Filter::Nearest;
    call->tags = t;
    return kDrawn;
}

Rect Clip(const CompositeCall &call, Box inner)
{
    const CompositeTags &t = call.tags;
    const Rect64 area{inner.x, inner.y, (int64_t)inner.x + inner.w, (int64_t)inner.y + inner.h};
    Rect64 dest = area;
    if (t.destX) dest.x0 = Signed(*t.destX);
    if (t.destY) dest.y0 = Signed(*t.destY);
    if (t.destWidth) dest.x1 = dest.x0 + Signed(*t.destWidth);
    if (t.destHeight) dest.y1 = dest.y0 + Signed(*t.destHeight);
    const Rect64 clip = Intersect(dest, area);
    if (Empty(clip)) return {};
    return {(int)(clip.x0 - inner.x), (int)(clip.y0 - inner.y), (int)(clip.x1 - inner.x),
            (int)(clip.y1 - inner.y)};
}

void Origin(const WindowBase &r, int64_t *x, int64_t *y)
{
    const bool inner = r.own && r.gimmeZeroZero;
    *x = inner ? 0 : -(int64_t)r.window.BorderLeft;
    *y = inner ? 0 : -(int64_t)r.window.BorderTop;
}

bool PixelAt(const WindowBase &r, int16 x, int16 y, int *cx, int *cy)
{
    int64_t ox, oy;
    Origin(r, &ox, &oy);
    const int64_t px = x + ox, py = y + oy;
    const Box inner = r.Inner();
    if (px < 0 || py < 0 || px >= inner.w || py >= inner.h) return false;
    *cx = (int)px;
    *cy = (int)py;
    return true;
}

Rect FillArea(const WindowBase &r, int32 minX, int32 minY, int32 maxX, int32 maxY)
{
    int64_t ox, oy;
    Origin(r, &ox, &oy);
    const Box inner = r.Inner();
    const Rect64 fill =
        Intersect(Rect64{minX + ox, minY + oy, (int64_t)maxX + 1 + ox, (int64_t)maxY + 1 + oy},
                  Rect64{0, 0, inner.w, inner.h});
    if (Empty(fill)) return {};
    return {(int)fill.x0, (int)fill.y0, (int)fill.x1, (int)fill.y1};
}

}  // namespace shared
