// Portable span kernels: the reference the AVX2 kernels must match bit for
// bit.  Bilinear runs four pixels at a time in GCC's generic vectors, which
// the compiler maps onto whatever vector unit the target has (SSE2, NEON).
#include <algorithm>
#include <climits>
#include <cstring>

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

using U32x4 = uint32_t __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));
using U16x8 = uint16_t __attribute__((vector_size(16)));

// Four lanes: one SSE2 or NEON register, passed in registers by either ABI.
constexpr int kLanes = 4;

I32x4 Clamp(I32x4 v, int hi)
{
    const I32x4 zero = {}, top = zero + hi;
    v = v < zero ? zero : v;
    return v > top ? top : v;
}

U16x8 Halves(U32x4 v)
{
    U16x8 h;
    std::memcpy(&h, &v, sizeof h);
    return h;
}

U32x4 Whole(U16x8 v)
{
    U32x4 w;
    std::memcpy(&w, &v, sizeof w);
    return w;
}

// Blend above for four pixels, all in 16-bit lanes, which every vector unit
// multiplies at full width.  The horizontal sum P = a (128 - wx) + b wx
// (a, b the vertical sums, below 2^15) needs 22 bits, so a and b are split
// at bit 7: P = 128 H + L with H, L below 2^15, and
// (P + 8192) >> 14 = (H + ((L + 8192) >> 7)) >> 7 exactly, as the bits
// L + 8192 leaves below bit 7 cannot carry into bit 14.
U32x4 Blend4(U32x4 p00, U32x4 p01, U32x4 p10, U32x4 p11, U32x4 wx, U32x4 wy)
{
    const U32x4 mask = U32x4{} + 0x00FF00FFu;
    const auto both = [](U32x4 w) { return Halves(w | w << 16); };
    const U16x8 wb = both(wy), wt = both(128 - wy), wr = both(wx), wl = both(128 - wx);
    const auto column = [&](U32x4 top, U32x4 bottom) {
        return Halves(top & mask) * wt + Halves(bottom & mask) * wb;
    };
    const auto row = [&](U16x8 left, U16x8 right) {
        const U16x8 h = (left >> 7) * wl + (right >> 7) * wr;
        const U16x8 l = (left & 127) * wl + (right & 127) * wr;
        return Whole((h + ((l + 8192) >> 7)) >> 7);
    };
    // Channels B and R in the even pass, G and A in the odd one.
    const U32x4 even = row(column(p00, p10), column(p01, p11));
    const U32x4 odd = row(column(p00 >> 8, p10 >> 8), column(p01 >> 8, p11 >> 8));
    return even | odd << 8;
}

// Positions step in wrapping 32-bit sums, as the scalar walk's do once cast.
U32x4 Steps(int64_t v, int32_t dv)
{
    const U32x4 lane = {0, 1, 2, 3};
    return static_cast<uint32_t>(v) + lane * static_cast<uint32_t>(dv);
}

// Four pixels from positions s, t (16.16); the taps as BilinearTap gives.
void Bilinear4(const Source &src, U32x4 s, U32x4 t, uint32_t *out)
{
    const I32x4 u = reinterpret_cast<I32x4>(s - 0x8000u), v = reinterpret_cast<I32x4>(t - 0x8000u);
    const I32x4 ix = u >> 16, iy = v >> 16;
    const I32x4 x0 = Clamp(ix, src.width - 1), x1 = Clamp(ix + 1, src.width - 1);
    const I32x4 y0 = Clamp(iy, src.height - 1), y1 = Clamp(iy + 1, src.height - 1);
    U32x4 p00, p01, p10, p11;
    for (int k = 0; k < kLanes; ++k) {
        const uint32_t *r0 = src.pixels + y0[k] * src.stride, *r1 = src.pixels + y1[k] * src.stride;
        p00[k] = r0[x0[k]];
        p01[k] = r0[x1[k]];
        p10[k] = r1[x0[k]];
        p11[k] = r1[x1[k]];
    }
    const U32x4 wx = reinterpret_cast<U32x4>(u >> 9) & 127u,
                wy = reinterpret_cast<U32x4>(v >> 9) & 127u;
    const U32x4 blend = Blend4(p00, p01, p10, p11, wx, wy);
    std::memcpy(out, &blend, sizeof blend);
}

// Division rounding towards negative infinity, b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Four pixels whose taps need no clamping, their positions u, v already
// moved back by half a pixel.
void Inside4(const Source &src, int64_t u, int64_t du, int64_t v, int64_t dv, uint32_t *out)
{
    uint32_t px[4][kLanes], w[2][kLanes];
    for (int k = 0; k < kLanes; ++k, u += du, v += dv) {
        const uint32_t *p = src.pixels + (v >> 16) * src.stride + (u >> 16);
        px[0][k] = p[0];
        px[1][k] = p[1];
        px[2][k] = p[src.stride];
        px[3][k] = p[src.stride + 1];
        w[0][k] = static_cast<uint32_t>(u >> 9) & 127u;
        w[1][k] = static_cast<uint32_t>(v >> 9) & 127u;
    }
    U32x4 p00, p01, p10, p11, wx, wy;
    std::memcpy(&p00, px[0], sizeof p00);
    std::memcpy(&p01, px[1], sizeof p01);
    std::memcpy(&p10, px[2], sizeof p10);
    std::memcpy(&p11, px[3], sizeof p11);
    std::memcpy(&wx, w[0], sizeof wx);
    std::memcpy(&wy, w[1], sizeof wy);
    const U32x4 blend = Blend4(p00, p01, p10, p11, wx, wy);
    std::memcpy(out, &blend, sizeof blend);
}

// The pixels [first, last) of an n-pixel run whose pair index
// (u0 + i du) >> 16 lies in [0, size - 2].
void PairRange(int64_t u0, int64_t du, int size, int n, int &first, int &last)
{
    const int64_t umax = (int64_t{size - 1} << 16) - 1;
    // Positions are linear: both ends inside, all inside.  The common case,
    // without the divisions below.
    const int64_t end = u0 + du * (n - 1);
    if (u0 >= 0 && u0 <= umax && end >= 0 && end <= umax) {
        first = 0;
        last = n;
        return;
    }
    int64_t lo = 0, hi = n - 1;
    if (du > 0) {
        lo = -FloorDiv(u0, du);  // ceil(-u0 / du)
        hi = FloorDiv(umax - u0, du);
    } else if (du < 0) {
        lo = -FloorDiv(umax - u0, -du);  // ceil((u0 - umax) / -du)
        hi = FloorDiv(u0, -du);
    } else if (u0 < 0 || u0 > umax) {
        hi = -1;
    }
    first = static_cast<int>(lo < 0 ? 0 : lo > n ? n : lo);
    last = static_cast<int>(hi + 1 < first ? first : hi + 1 > n ? n : hi + 1);
}

}  // namespace

bool FitsOffsets(const Source &src)
{
    return src.stride <= INT_MAX / 2 &&
           static_cast<int64_t>(src.height) * src.stride <= INT_MAX - 8;
}

void UnclampedPairs(const Source &src, const Span &span, int64_t u0, int64_t v0, int &first,
                    int &last)
{
    int xa, xb, ya, yb;
    PairRange(u0, span.ds, src.width, span.count, xa, xb);
    PairRange(v0, span.dt, src.height, span.count, ya, yb);
    first = xa > ya ? xa : ya;
    last = xb < yb ? xb : yb;
}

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
    const int n = span.count;
    const int64_t u0 = int64_t{span.s} - 0x8000, v0 = int64_t{span.t} - 0x8000;
    int xa, xb, ya, yb;
    PairRange(u0, span.ds, src.width, n, xa, xb);
    PairRange(v0, span.dt, src.height, n, ya, yb);
    const int first = std::max(xa, ya), last = std::min(xb, yb);
    int64_t s = span.s, t = span.t;
    int i = 0;
    const auto clamped = [&](int end) {
        for (; i + kLanes <= end;
             i += kLanes, s += int64_t{span.ds} * kLanes, t += int64_t{span.dt} * kLanes)
            Bilinear4(src, Steps(s, span.ds), Steps(t, span.dt), span.out + i);
    };
    // Groups that start before the unclamped range clamp, as do those that
    // reach beyond it.
    clamped(std::min(first + kLanes - 1, n));
    for (; i + kLanes <= last;
         i += kLanes, s += int64_t{span.ds} * kLanes, t += int64_t{span.dt} * kLanes)
        Inside4(src, s - 0x8000, span.ds, t - 0x8000, span.dt, span.out + i);
    clamped(n);
    for (; i < n; ++i, s += span.ds, t += span.dt) {
        const Tap x = BilinearTap(static_cast<int32_t>(s), src.width);
        const Tap y = BilinearTap(static_cast<int32_t>(t), src.height);
        const uint32_t *r0 = src.pixels + y.i0 * src.stride;
        const uint32_t *r1 = src.pixels + y.i1 * src.stride;
        span.out[i] = Blend(r0[x.i0], r0[x.i1], r1[x.i0], r1[x.i1], x.w1, y.w1);
    }
}

}  // namespace raster::detail
