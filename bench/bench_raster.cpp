// Throughput of the software compositor against pixman and memcpy.
//
// The scene: a 1920x1080 source turned by an angle about its centre and
// stretched separately in x and y so that the turned quad's bounding box
// fills a destination rectangle at the origin.  Rates count the pixels of
// that rectangle.  Ratios that matter are read within one run, from the
// medians: each case repeats, as timings on shared machines are noisy.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "platform/raster/raster.h"

namespace {

constexpr int kSrcW = 1920, kSrcH = 1080;
constexpr int kDstW = 1920, kDstH = 1080;

struct Pixels {
    int width, height;
    std::vector<uint32_t> data;

    Pixels(int w, int h) : width(w), height(h), data(static_cast<std::size_t>(w) * h)
    {
        uint32_t x = 0x9E3779B9u;
        for (uint32_t &p : data) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            p = x;
        }
    }
    raster::Image View() { return {data.data(), width, height, width}; }
    raster::ConstImage ConstView() const { return {data.data(), width, height, width}; }
};

const Pixels &Source()
{
    static const Pixels src(kSrcW, kSrcH);
    return src;
}

// A source whose every tap stays in the first-level cache (20 KB), drawn
// over the same rectangle by the same kernels: what a frame costs with no
// wait on memory, the floor for the full-size source's frame.
constexpr int kCachedW = 96, kCachedH = 54;

const Pixels &CachedSource()
{
    static const Pixels src(kCachedW, kCachedH);
    return src;
}

// Texture (s, t) to destination (x, y): the source rectangle as a square
// [-1, 1]^2, turned, then scaled per axis to fill the rectangle, so that at
// 45 degrees it becomes a rhombus touching the middles of the sides.
struct Placement {
    double a, b, c, d, e, f;  // x = a s + b t + c, y = d s + e t + f

    Placement(int w, int h, double degrees, int src_w = kSrcW, int src_h = kSrcH)
    {
        const double r = degrees * std::numbers::pi / 180.0;
        const double cs = std::cos(r), sn = std::sin(r);
        const double extent = std::fabs(cs) + std::fabs(sn);
        const double kx = w / 2.0 / extent, ky = h / 2.0 / extent;
        // u = 2s/W - 1, v = 2t/H - 1; x = w/2 + kx (u cos - v sin), y = h/2 + ky (u sin + v cos).
        a = kx * cs * 2 / src_w;
        b = -kx * sn * 2 / src_h;
        c = w / 2.0 + kx * (-cs + sn);
        d = ky * sn * 2 / src_w;
        e = ky * cs * 2 / src_h;
        f = h / 2.0 + ky * (-sn - cs);
    }

    raster::TexVertex At(double s, double t) const
    {
        return {static_cast<float>(a * s + b * t + c), static_cast<float>(d * s + e * t + f),
                static_cast<float>(s), static_cast<float>(t), 1.0f};
    }
};

std::array<raster::TexVertex, 6> Quad(const Placement &p, int src_w = kSrcW, int src_h = kSrcH)
{
    const raster::TexVertex p0 = p.At(0, 0), p1 = p.At(0, src_h), p2 = p.At(src_w, src_h),
                            p3 = p.At(src_w, 0);
    return {p0, p1, p2, p0, p2, p3};
}

void SetRate(benchmark::State &state, int w, int h)
{
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(state.iterations()) * w * h,
                                                  benchmark::Counter::kIsRate);
}

// Arguments: rectangle width, height, angle in degrees, bilinear (0/1); the
// best code path allowed.
void Raster(benchmark::State &state, raster::CodePath cap, const Pixels &src)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int angle = static_cast<int>(state.range(2));
    const auto filter = state.range(3) ? raster::Filter::Bilinear : raster::Filter::Nearest;
    raster::CapPath(cap);
    Pixels dst(kDstW, kDstH);
    const auto quad = Quad(Placement(w, h, angle, src.width, src.height), src.width, src.height);
    const raster::Rect rect{0, 0, w, h};
    // Angles that leave corners uncovered need the clear the program does.
    const bool clear = angle % 90 != 0;
    for (auto _ : state) {
        if (clear) raster::FillRect(dst.View(), rect, 0);
        raster::DrawTriangles(dst.View(), src.ConstView(), quad.data(), quad.size(), rect, filter);
        benchmark::DoNotOptimize(dst.data.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(raster::ActivePath());
    raster::CapPath(raster::CodePath::Best);
    SetRate(state, w, h);
}

void BM_Raster(benchmark::State &state, raster::CodePath cap) { Raster(state, cap, Source()); }
void BM_RasterCached(benchmark::State &state, raster::CodePath cap)
{
    Raster(state, cap, CachedSource());
}

void BM_Pixman(benchmark::State &state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Placement p(w, h, static_cast<double>(state.range(2)));
    Pixels dst(kDstW, kDstH);
    Pixels src = Source();
    pixman_image_t *psrc =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSrcW, kSrcH, src.data.data(), kSrcW * 4);
    pixman_image_t *pdst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kDstW, kDstH, dst.data.data(), kDstW * 4);
    // pixman maps destination to source: the inverse of the placement.
    const double det = p.a * p.e - p.b * p.d;
    pixman_f_transform ft{};
    ft.m[0][0] = p.e / det;
    ft.m[0][1] = -p.b / det;
    ft.m[0][2] = (p.b * p.f - p.e * p.c) / det;
    ft.m[1][0] = -p.d / det;
    ft.m[1][1] = p.a / det;
    ft.m[1][2] = (p.d * p.c - p.a * p.f) / det;
    ft.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(psrc, &t);
    pixman_image_set_filter(psrc, state.range(3) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, psrc, nullptr, pdst, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(dst.data.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(psrc);
    pixman_image_unref(pdst);
    SetRate(state, w, h);
}

// The floor for the identity case: one copy of the rectangle's bytes between
// two 8 MB buffers.
void BM_Memcpy(benchmark::State &state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    constexpr std::size_t kBuffer = 8u << 20;
    std::vector<unsigned char> a(kBuffer, 1), b(kBuffer, 2);
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    SetRate(state, w, h);
}

constexpr int kRepetitions = 3;

void Scenes(benchmark::internal::Benchmark *b, std::initializer_list<std::pair<int, int>> sizes)
{
    b->ArgNames({"w", "h", "deg", "bilinear"});
    for (auto [w, h] : sizes)
        for (int deg : {0, 45, 90})
            for (int bilinear : {1, 0}) b->Args({w, h, deg, bilinear});
    b->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void AllSizes(benchmark::internal::Benchmark *b) { Scenes(b, {{640, 480}, {1920, 1080}}); }
void FullSize(benchmark::internal::Benchmark *b) { Scenes(b, {{1920, 1080}}); }

// Only the full-size 45-degree bilinear frame, whose walk waits most on memory.
void Diagonal(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"w", "h", "deg", "bilinear"})->Args({1920, 1080, 45, 1});
    b->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_Raster, dispatch, raster::CodePath::Best)->Apply(AllSizes);
// The paths below the best, where the CPU has more than AVX2, side by side.
BENCHMARK_CAPTURE(BM_Raster, avx2, raster::CodePath::Avx2)->Apply(FullSize);
BENCHMARK_CAPTURE(BM_Raster, portable, raster::CodePath::Portable)->Apply(FullSize);
BENCHMARK_CAPTURE(BM_RasterCached, dispatch, raster::CodePath::Best)->Apply(Diagonal);
BENCHMARK_CAPTURE(BM_RasterCached, avx2, raster::CodePath::Avx2)->Apply(Diagonal);
BENCHMARK(BM_Pixman)->Apply(AllSizes);
BENCHMARK(BM_Memcpy)
    ->ArgNames({"w", "h"})
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
