// Scalar span kernels: the reference the AVX2 kernels must match bit for bit.
#include <algorithm>

#include "platform/raster/span.h"

namespace raster::detail {
namespace {

struct Tap {
    std::ptrdiff_t i0, i1;  // the two clamped source indices
    uint32_t w1;            // weight of i1 out of 128
};

// Positions are widened to 64 bits so that no input can overflow here.
Tap BilinearTap(int32_t pos, int size)
{
    const int64_t u = int64_t{pos} - 0x8000;
    const int64_t i = u >> 16;
    return {std::clamp<int64_t>(i, 0, size - 1), std::clamp<int64_t>(i + 1, 0, size - 1),
            static_cast<uint32_t>(u >> 9) & 127u};
}

std::ptrdiff_t NearestIndex(int32_t pos, int size)
{
    return std::clamp<int64_t>(pos >> 16, 0, size - 1);
}

// Channels B, R, G, A in the four 16-bit lanes of a 64-bit word, so that one
// multiply weighs all four (each lane stays below 2^15).
uint64_t Spread(uint32_t p) { return (p & 0x00FF00FFu) | (uint64_t{p & 0xFF00FF00u} << 24); }

uint32_t Round14(uint64_t v) { return static_cast<uint32_t>((v + 8192) >> 14); }

uint32_t Blend(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx, uint32_t wy)
{
    const uint64_t left = Spread(p00) * (128 - wy) + Spread(p10) * wy;
    const uint64_t right = Spread(p01) * (128 - wy) + Spread(p11) * wy;
    // Widen to 32-bit lanes for the second multiply: even lanes B, G; odd R, A.
    constexpr uint64_t kEven = 0x0000FFFF0000FFFFull;
    const uint64_t even = (left & kEven) * (128 - wx) + (right & kEven) * wx;
    const uint64_t odd = ((left >> 16) & kEven) * (128 - wx) + ((right >> 16) & kEven) * wx;
    const uint32_t b = Round14(even & 0xFFFFFFFFu), g = Round14(even >> 32);
    const uint32_t r = Round14(odd & 0xFFFFFFFFu), a = Round14(odd >> 32);
    return b | g << 8 | r << 16 | a << 24;
}

}  // namespace

void NearestPortable(const Source &src, const Span &span)
{
    int64_t s = span.s, t = span.t;
    for (int i = 0; i < span.count; ++i, s += span.ds, t += span.dt) {
        const uint32_t *row =
            src.pixels + NearestIndex(static_cast<int32_t>(t), src.height) * src.stride;
        span.out[i] = row[NearestIndex(static_cast<int32_t>(s), src.width)];
    }
}

void BilinearPortable(const Source &src, const Span &span)
{
    int64_t s = span.s, t = span.t;
    for (int i = 0; i < span.count; ++i, s += span.ds, t += span.dt) {
        const Tap x = BilinearTap(static_cast<int32_t>(s), src.width);
        const Tap y = BilinearTap(static_cast<int32_t>(t), src.height);
        const uint32_t *r0 = src.pixels + y.i0 * src.stride;
        const uint32_t *r1 = src.pixels + y.i1 * src.stride;
        span.out[i] = Blend(r0[x.i0], r0[x.i1], r1[x.i0], r1[x.i1], x.w1, y.w1);
    }
}

}  // namespace raster::detail
