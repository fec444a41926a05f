#include "platform/sim/composite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/shared/tags.h"

namespace sim {

namespace {

struct Request {
    const void *vertices = nullptr;
    uint32_t format = 0, triangles = 0, flags = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool complete = false;
};

Request ReadTags(const struct TagItem *tags)
{
    const shared::CompositeTags t = shared::ReadCompositeTags(tags);
    Request r;
    r.flags = t.flags.value_or(0);
    r.complete = t.vertexArray && *t.vertexArray && t.vertexFormat && t.numTriangles && t.destX &&
                 t.destY && t.destWidth && t.destHeight;
    if (!r.complete) return r;
    r.vertices = *t.vertexArray;
    r.format = *t.vertexFormat;
    r.triangles = *t.numTriangles;
    r.x = shared::Signed(*t.destX);
    r.y = shared::Signed(*t.destY);
    r.width = shared::Signed(*t.destWidth);
    r.height = shared::Signed(*t.destHeight);
    return r;
}

int Clamp(int64_t value, int limit)
{
    return static_cast<int>(std::clamp<int64_t>(value, 0, limit));
}

// A whole pixel index from a float, with the margin that covers filtering.
int Index(float value, double margin, int limit)
{
    double v = margin < 0 ? std::floor(value) + margin : std::ceil(value) + margin;
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
}

}  // namespace

Compositor::Compositor(std::vector<uint64_t> failAt, uint32_t failCode, int64_t maxSize,
                       std::size_t copyPixels)
    : failAt_(std::move(failAt)), failCode_(failCode), maxSize_(maxSize), copy_(copyPixels)
{
    vertices_.reserve(64);
}

uint32_t Compositor::Draw(uint32_t op, const struct BitMap *source, struct BitMap *destination,
                          const struct TagItem *tags)
{
    uint64_t number = ++calls_;
    if (op != COMPOSITE_Src) return CompositeUnknownOperator;
    Request r = ReadTags(tags);
    if (!r.complete || !source || !destination) return CompositeMissingTag;
    if (r.format != COMPVF_STW0_Present) return CompositeUnknownVertexFormat;
    if ((r.flags & COMPFLAG_HardwareOnly) && (r.width > maxSize_ || r.height > maxSize_))
        return CompositeTooBig;
    if (std::find(failAt_.begin(), failAt_.end(), number) != failAt_.end()) return failCode_;

    // Read through a copy: the program's vertex records are its own type.
    std::size_t count = std::size_t{r.triangles} * 3;
    vertices_.resize(count);
    if (count) std::memcpy(vertices_.data(), r.vertices, count * sizeof(raster::TexVertex));

    raster::Rect clip{Clamp(r.x, destination->width), Clamp(r.y, destination->height),
                      Clamp(int64_t{r.x} + r.width, destination->width),
                      Clamp(int64_t{r.y} + r.height, destination->height)};
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0 || count == 0) return CompositeOk;
    raster::Filter filter =
        (r.flags & COMPFLAG_SrcFilter) ? raster::Filter::Bilinear : raster::Filter::Nearest;
    raster::ConstImage from = Source(*source, *destination, count);
    raster::DrawTriangles(destination->Image(), from, vertices_.data(), count, clip, filter);
    return CompositeOk;
}

raster::ConstImage Compositor::Source(const struct BitMap &source, const struct BitMap &destination,
                                      std::size_t count)
{
    if (&source != &destination) return source.View();
    // Only the texture positions' box (with a margin for the filter, every
    // position clamping to the edge) is read: copy that part in place.
    int x0 = 0, y0 = 0, x1 = source.width, y1 = source.height;
    float minS = vertices_[0].s, maxS = minS, minT = vertices_[0].t, maxT = minT;
    bool finite = true;
    for (std::size_t i = 0; i < count; i++) {
        const raster::TexVertex &v = vertices_[i];
        if (!std::isfinite(v.s) || !std::isfinite(v.t)) finite = false;
        minS = std::min(minS, v.s), maxS = std::max(maxS, v.s);
        minT = std::min(minT, v.t), maxT = std::max(maxT, v.t);
    }
    if (finite) {
        x0 = Index(minS, -2, source.width), x1 = Index(maxS, 2, source.width);
        y0 = Index(minT, -2, source.height), y1 = Index(maxT, 2, source.height);
    }
    for (int y = y0; y < y1; y++) {
        std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width);
        std::copy(
            source.pixels.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x0)),
            source.pixels.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x1)),
            copy_.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x0)));
    }
    return {copy_.data(), source.width, source.height, source.width};
}

}  // namespace sim
