// Entry points: argument checks, path dispatch, and the walk over the rows
// of a batch of triangles.
#include "platform/raster/raster.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/raster/run.h"
#include "platform/raster/span.h"
#include "platform/raster/triangle.h"

namespace raster {
namespace {

std::atomic<bool> g_force_portable{false};

enum Path : std::size_t { kPortable, kAvx2, kPaths };

constexpr const char *kPathName[kPaths] = {"portable", "avx2"};

// Each filter's kernel on each path, and when its runs are plain copies: a
// filter is a row here, the choice is data.  Both kernels of a row compute
// the same integers (span.h), which the tests hold them to.
struct FilterRow {
    Filter filter;
    detail::SpanFn kernel[kPaths];
    detail::CopyRule copy;
};

constexpr FilterRow kFilters[] = {
    {Filter::Nearest, {detail::NearestPortable, detail::NearestAvx2}, {true, 0}},
    // Taps at a pixel centre weigh that pixel alone.
    {Filter::Bilinear, {detail::BilinearPortable, detail::BilinearAvx2}, {false, 0x8000}},
};

const FilterRow *RowOf(Filter filter)
{
    for (const FilterRow &row : kFilters)
        if (row.filter == filter) return &row;
    return nullptr;
}

Path ActivePathIndex()
{
#if defined(__x86_64__) || defined(__i386__)
    if (!g_force_portable.load(std::memory_order_relaxed) && __builtin_cpu_supports("avx2"))
        return kAvx2;
#endif
    return kPortable;
}

bool Valid(const Image &img)
{
    return img.pixels != nullptr && img.width > 0 && img.height > 0 && img.stride >= img.width;
}

// A few triangles at a time are drawn row by row together, each row in
// triangle order so that a later triangle still wins where they overlap.
// The two halves of a quad then read and write each row as one stream,
// which copies need to run at memcpy speed.  Whole rows, not tiles: tiles of
// a few rows were tried for turned views, to keep source lines cached from
// row to row, and were slower on the machines measured (a row's source
// lines fit in L2 there, and shorter runs cost more setup).
constexpr std::size_t kBatch = 8;
constexpr int kWholeRow = INT_MAX;  // the longest run of a map with exact steps

struct Batch {
    detail::Triangle tri[kBatch];
    Rect box[kBatch];
    int max_run[kBatch];
    std::size_t size = 0;
};

bool SameMap(const detail::TexMap &a, const detail::TexMap &b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.s0 == b.s0 && a.sx == b.sx && a.sy == b.sy &&
           a.t0 == b.t0 && a.tx == b.tx && a.ty == b.ty;
}

// Draws row y of a run in pieces no longer than the texture walk allows.
void DrawSpan(detail::RunContext &ctx, const detail::TexMap &map, int max_run, int y, int first,
              int last)
{
    ctx.map = map;
    while (first < last) {
        const int n = std::min(max_run, last - first);
        detail::DrawRun(ctx, y, first, first + n);
        first += n;
    }
}

void DrawBatch(const Batch &batch, detail::RunContext ctx)
{
    int y0 = INT_MAX, y1 = INT_MIN;
    for (std::size_t i = 0; i < batch.size; ++i) {
        y0 = std::min(y0, batch.box[i].y0);
        y1 = std::max(y1, batch.box[i].y1);
    }
    for (int y = y0; y < y1; ++y) {
        // A run that continues the previous triangle's run with the same
        // texture map (the halves of a quad) is drawn with it as one, if the
        // map's steps are exact: then where a run starts cannot change its
        // pixels.  This keeps copies at memcpy speed.
        std::size_t held = kBatch;
        int held_first = 0, held_last = 0;
        for (std::size_t i = 0; i < batch.size; ++i) {
            const Rect &box = batch.box[i];
            if (y < box.y0 || y >= box.y1) continue;
            int first, last;
            batch.tri[i].Row(y, first, last);
            first = std::max(first, box.x0);
            last = std::min(last, box.x1);
            if (first >= last) continue;
            if (held != kBatch && first == held_last && batch.max_run[i] == kWholeRow &&
                SameMap(batch.tri[i].Map(), batch.tri[held].Map())) {
                held_last = last;
                continue;
            }
            if (held != kBatch)
                DrawSpan(ctx, batch.tri[held].Map(), batch.max_run[held], y, held_first, held_last);
            held = i;
            held_first = first;
            held_last = last;
        }
        if (held != kBatch)
            DrawSpan(ctx, batch.tri[held].Map(), batch.max_run[held], y, held_first, held_last);
    }
}

}  // namespace

void DrawTriangles(const Image &dst, const ConstImage &src, const TexVertex *vertices,
                   std::size_t count, Rect clip, Filter filter)
{
    if (!Valid(dst) || vertices == nullptr) return;
    if (src.pixels == nullptr || src.width <= 0 || src.height <= 0 || src.stride < src.width)
        return;
    if (src.width > detail::kMaxSourceSize || src.height > detail::kMaxSourceSize) return;
    const Rect region = Intersect(clip, {0, 0, dst.width, dst.height});
    if (Empty(region)) return;
    const FilterRow *row = RowOf(filter);
    if (!row) return;

    detail::RunContext ctx{dst,
                           {src.pixels, src.width, src.height, src.stride},
                           {},
                           row->kernel[ActivePathIndex()],
                           row->copy};
    Batch batch;
    for (std::size_t i = 0; i + 3 <= count; i += 3) {
        detail::Triangle &tri = batch.tri[batch.size];
        if (!tri.Setup(vertices + i)) continue;
        const Rect box = Intersect(tri.Bounds(), region);
        if (Empty(box)) continue;
        batch.box[batch.size] = box;
        batch.max_run[batch.size] =
            detail::ExactSteps(tri.Map()) ? kWholeRow : detail::kMaxRoundedRun;
        if (++batch.size == kBatch) {
            DrawBatch(batch, ctx);
            batch.size = 0;
        }
    }
    if (batch.size > 0) DrawBatch(batch, ctx);
}

void FillRect(const Image &dst, Rect rect, uint32_t value)
{
    if (!Valid(dst)) return;
    const Rect r = Intersect(rect, {0, 0, dst.width, dst.height});
    if (Empty(r)) return;
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t *row = dst.pixels + y * dst.stride;
        std::fill(row + r.x0, row + r.x1, value);
    }
}

const char *ActivePath() { return kPathName[ActivePathIndex()]; }

void ForcePortable(bool on) { g_force_portable.store(on, std::memory_order_relaxed); }

}  // namespace raster
