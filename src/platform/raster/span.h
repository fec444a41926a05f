// Internal to the compositor: one horizontal run of destination pixels with
// its fixed-point texture walk, and the kernels that fill such runs.
//
// Only plain data and declarations live here: this header is also compiled
// for AVX2 and AVX-512, and an inline function defined in several builds
// could be merged by the linker into one of the wider copies and then run on
// a CPU without those instructions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster::detail {

// Texture positions are 16.16 fixed point in an int32; a source may be at
// most this wide or tall so that positions a pixel beyond its far edge, plus
// the stepping error of a run, still fit.
inline constexpr int kMaxSourceSize = 32704;

struct Source {
    const uint32_t *pixels;
    int width;
    int height;
    std::ptrdiff_t stride;
};

// Pixel i of the run (0 <= i < count) samples at (s + i*ds, t + i*dt), 16.16.
// The caller keeps those positions within about a pixel of the source, so no
// arithmetic on them can overflow.
struct Span {
    uint32_t *out;
    int count;
    int32_t s, t, ds, dt;
};

using SpanFn = void (*)(const Source &, const Span &);

// What the vector kernels share, built once without their instruction sets.
// Whether every source offset fits the 32-bit pixel index they compute.
bool FitsOffsets(const Source &src);
// The pixels [first, last) of a bilinear run whose tap pairs need no
// clamping: both pair indices, (u0 + i ds) >> 16 and (v0 + i dt) >> 16 (u0,
// v0 the run's first position moved back by half a pixel), lie in
// [0, width - 2] and [0, height - 2].
void UnclampedPairs(const Source &src, const Span &span, int64_t u0, int64_t v0, int &first,
                    int &last);

// Every path computes exactly the same integers:
//   nearest:  column clamp(s >> 16), row clamp(t >> 16);
//   bilinear: u = s - 0.5, columns clamp(u >> 16) and clamp((u >> 16) + 1),
//             weight fx = bits 9..15 of u (7 bits), likewise for rows, and per
//             8-bit channel (sum of c * wx * wy + 8192) >> 14.
void NearestPortable(const Source &src, const Span &span);
void BilinearPortable(const Source &src, const Span &span);
void NearestAvx2(const Source &src, const Span &span);
void BilinearAvx2(const Source &src, const Span &span);
void BilinearAvx512(const Source &src, const Span &span);

}  // namespace raster::detail
