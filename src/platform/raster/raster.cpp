// Entry points: argument checks, path dispatch, and triangles set up in
// batches for the walk.
#include "platform/raster/raster.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/raster/run.h"
#include "platform/raster/span.h"
#include "platform/raster/tiles.h"
#include "platform/raster/triangle.h"

namespace raster {
namespace {

// The best path a test or benchmark allows, CodePath::Best when none is set.
std::atomic<CodePath> g_path_cap{CodePath::Best};

enum Path : std::size_t { kPortable, kAvx2, kAvx512, kPaths };

constexpr const char *kPathName[kPaths] = {"portable", "avx2", "avx512"};

// Each filter's kernel on each path, and when its runs are plain copies: a
// filter is a row here, the choice is data.  All kernels of a row compute
// the same integers (span.h), which the tests hold them to.  The AVX-512 path
// has a kernel of its own only where it was measured faster; elsewhere it
// runs the AVX2 one.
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
     {detail::BilinearPortable, detail::BilinearAvx2, detail::BilinearAvx512},
     {false, 0x8000},
     {detail::BlockPortable, detail::BlockAvx2, detail::BlockAvx512}},
};

const FilterRow *RowOf(Filter filter)
{
    for (const FilterRow &row : kFilters)
        if (row.filter == filter) return &row;
    return nullptr;
}

// The best path both the CPU and the cap allow.
Path ActivePathIndex()
{
    const CodePath cap = g_path_cap.load(std::memory_order_relaxed);
#if defined(__x86_64__) || defined(__i386__)
    if (cap >= CodePath::Avx512 && __builtin_cpu_supports("avx512f") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi"))
        return kAvx512;
    if (cap >= CodePath::Avx2 && __builtin_cpu_supports("avx2")) return kAvx2;
#else
    (void)cap;
#endif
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
    // A value of four equal bytes (black, white) is a memset, which the C
    // library does in the widest stores the CPU has; the portable loop below
    // stores 16 bytes at a time.
    const bool bytes = value == (value & 0xFFu) * 0x01010101u;
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t *row = dst.pixels + y * dst.stride;
        if (bytes)
            std::memset(row + r.x0, static_cast<int>(value & 0xFFu),
                        static_cast<std::size_t>(r.x1 - r.x0) * sizeof value);
        else
            std::fill(row + r.x0, row + r.x1, value);
    }
}

const char *ActivePath() { return kPathName[ActivePathIndex()]; }

void CapPath(CodePath most) { g_path_cap.store(most, std::memory_order_relaxed); }

void ForcePortable(bool on) { CapPath(on ? CodePath::Portable : CodePath::Best); }

}  // namespace raster
