// Entry points: argument checks, path dispatch, and triangles set up in
// batches for the walk.
#include "platform/raster/raster.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "platform/raster/run.h"
#include "platform/raster/span.h"
#include "platform/raster/tiles.h"
#include "platform/raster/triangle.h"

namespace raster {
namespace {

enum Path : std::size_t { kPortable, kAvx2, kAvx512, kPaths };

// The path tests and benchmarks forced, or kPaths for the machine's best.
std::atomic<std::size_t> g_forced{kPaths};

constexpr const char *kPathName[kPaths] = {"portable", "avx2", "avx512"};

// Each filter's kernel on each path, and when its runs are plain copies: a
// filter is a row here, the choice is data.  Both kernels of a row compute
// the same integers (span.h), which the tests hold them to.  The AVX-512
// path differs only in its block kernel.
struct FilterRow {
    Filter filter;
    detail::SpanFn kernel[kPaths];
    detail::CopyRule copy;
    detail::BlockFn block[kPaths];
};

constexpr FilterRow kFilters[] = {
    {Filter::Nearest,
     {detail::NearestPortable, detail::NearestAvx2, detail::NearestAvx2},
     {true, 0},
     {}},
    // Taps at a pixel centre weigh that pixel alone.
    {Filter::Bilinear,
     {detail::BilinearPortable, detail::BilinearAvx2, detail::BilinearAvx2},
     {false, 0x8000},
     {detail::BlockPortable, detail::BlockAvx2, detail::BlockAvx512}},
};

const FilterRow *RowOf(Filter filter)
{
    for (const FilterRow &row : kFilters)
        if (row.filter == filter) return &row;
    return nullptr;
}

bool Supported(Path path)
{
#if defined(__x86_64__) || defined(__i386__)
    switch (path) {
    case kAvx512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi");
    case kAvx2: return __builtin_cpu_supports("avx2");
    default: return path == kPortable;
    }
#else
    return path == kPortable;
#endif
}

Path ActivePathIndex()
{
    const std::size_t forced = g_forced.load(std::memory_order_relaxed);
    if (forced < kPaths) return static_cast<Path>(forced);
    if (Supported(kAvx512)) return kAvx512;
    if (Supported(kAvx2)) return kAvx2;
    return kPortable;
}

bool Valid(const Image &img)
{
    return img.pixels != nullptr && img.width > 0 && img.height > 0 && img.stride >= img.width;
}

using detail::Batch;
using detail::DrawBatch;
using detail::kBatch;
using detail::kWholeRow;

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

    const Path path = ActivePathIndex();
    detail::RunContext ctx{dst,       {src.pixels, src.width, src.height, src.stride},
                           {},        row->kernel[path],
                           row->copy, row->block[path]};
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

void ForcePortable(bool on) { g_forced.store(on ? kPortable : kPaths, std::memory_order_relaxed); }

bool ForcePath(const char *name)
{
    std::size_t forced = kPaths;
    for (std::size_t p = 0; name && p < kPaths; ++p)
        if (std::string_view(name) == kPathName[p] && Supported(static_cast<Path>(p))) forced = p;
    g_forced.store(forced, std::memory_order_relaxed);
    return name == nullptr || forced < kPaths;
}

}  // namespace raster
