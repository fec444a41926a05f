#include "platform/raster/run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace raster::detail {
namespace {

// Sampling only ever looks at positions clamped to [-1, size + 1]: beyond
// that every tap is the edge pixel, so any position out there may be
// replaced by the bound without changing a pixel.
struct Axis {
    double v0, dv;  // position at the run's first pixel, step per pixel
    double lo, hi;  // the bounds above

    bool Inside(double v) const { return v >= lo && v <= hi; }
};

// 16.16 of v held in [lo, hi], a range that fits; fmax/fmin also turn a NaN
// into a bound.
int32_t Fixed(double v, double lo, double hi)
{
    return static_cast<int32_t>(std::floor(std::fmin(std::fmax(v, lo), hi) * 65536.0 + 0.5));
}

// The pixels [first, last) of an n-pixel run whose positions lie inside the
// bounds; the others lie beyond one bound or the other.
void InsideRange(const Axis &a, int n, int &first, int &last)
{
    if (a.dv == 0) {
        first = 0;
        last = a.Inside(a.v0) ? n : 0;
        return;
    }
    double u = (a.lo - a.v0) / a.dv, w = (a.hi - a.v0) / a.dv;
    if (u > w) std::swap(u, w);
    // fmax/fmin also settle an infinite quotient from a tiny step.
    first = static_cast<int>(std::fmin(std::fmax(std::ceil(u), 0.0), n));
    last = static_cast<int>(std::fmin(std::fmax(std::floor(w) + 1, 0.0), n));
}

// 16.16 start and step of pixels [i0, i1) of the run along one axis.
void FixedWalk(const Axis &a, int i0, int i1, bool inside, int32_t &start, int32_t &step)
{
    start = Fixed(a.v0 + a.dv * i0, a.lo, a.hi);
    const double range = a.hi - a.lo;
    step = (inside && i1 - i0 > 1) ? Fixed(a.dv, -range, range) : 0;
}

// out[i] = row[clamp(col + i)]: the run is a straight copy of a source row.
void CopyRow(const RunContext &ctx, const Span &span, const uint32_t *row, int64_t col)
{
    const int n = span.count, width = ctx.src.width;
    const int64_t lead = std::clamp<int64_t>(-col, 0, n);
    const int64_t body_end = std::clamp<int64_t>(width - col, lead, n);
    std::fill(span.out, span.out + lead, row[0]);
    // memmove: a caller drawing an image onto itself must not crash.
    std::memmove(span.out + lead, row + col + lead,
                 static_cast<std::size_t>(body_end - lead) * sizeof(uint32_t));
    std::fill(span.out + body_end, span.out + n, row[width - 1]);
}

}  // namespace

void EmitSpan(const RunContext &ctx, const Span &span)
{
    if (span.ds == 0x10000 && span.dt == 0) {
        const int32_t phase = ctx.copy.phase;
        if (ctx.copy.any_phase || ((span.s & 0xFFFF) == phase && (span.t & 0xFFFF) == phase)) {
            const int64_t row =
                std::clamp<int64_t>((int64_t{span.t} - phase) >> 16, 0, ctx.src.height - 1);
            CopyRow(ctx, span, ctx.src.pixels + row * ctx.src.stride,
                    (int64_t{span.s} - phase) >> 16);
            return;
        }
    }
    ctx.kernel(ctx.src, span);
}

bool ExactSteps(const TexMap &map)
{
    const auto exact = [](double v) {
        const double f = v * 65536.0;
        return std::fabs(v) <= 1 << 14 && std::floor(f) == f;
    };
    return exact(map.sx) && exact(map.tx);
}

int RunSpans(const RunContext &ctx, int py, int x0, int x1, Span *spans)
{
    const int n = x1 - x0;
    const double cx = x0 + 0.5 - ctx.map.x0, cy = py + 0.5 - ctx.map.y0;
    const Axis s{ctx.map.s0 + ctx.map.sx * cx + ctx.map.sy * cy, ctx.map.sx, -1.0,
                 ctx.src.width + 1.0};
    const Axis t{ctx.map.t0 + ctx.map.tx * cx + ctx.map.ty * cy, ctx.map.tx, -1.0,
                 ctx.src.height + 1.0};
    uint32_t *out = ctx.dst.pixels + py * ctx.dst.stride + x0;

    const bool s_inside = s.Inside(s.v0) && s.Inside(s.v0 + s.dv * (n - 1));
    const bool t_inside = t.Inside(t.v0) && t.Inside(t.v0 + t.dv * (n - 1));
    if (s_inside && t_inside) {
        Span &span = spans[0];
        span = {out, n, 0, 0, 0, 0};
        FixedWalk(s, 0, n, true, span.s, span.ds);
        FixedWalk(t, 0, n, true, span.t, span.dt);
        return 1;
    }

    // Split where either axis crosses a bound; each piece then either steps
    // inside the bounds or holds that axis at one bound.
    int s_first = 0, s_last = n, t_first = 0, t_last = n;
    if (!s_inside) InsideRange(s, n, s_first, s_last);
    if (!t_inside) InsideRange(t, n, t_first, t_last);
    int cuts[6] = {0, n, s_first, s_last, t_first, t_last};
    std::sort(cuts, cuts + 6);
    int count = 0;
    for (int k = 0; k + 1 < 6; ++k) {
        const int a = cuts[k], b = cuts[k + 1];
        if (a >= b) continue;
        Span &span = spans[count++];
        span = {out + a, b - a, 0, 0, 0, 0};
        FixedWalk(s, a, b, a >= s_first && b <= s_last, span.s, span.ds);
        FixedWalk(t, a, b, a >= t_first && b <= t_last, span.t, span.dt);
    }
    return count;
}

}  // namespace raster::detail
