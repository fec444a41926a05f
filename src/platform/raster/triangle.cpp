#include "platform/raster/triangle.h"

#include <algorithm>
#include <cmath>

namespace raster::detail {
namespace {

constexpr double kCoordLimit = 1 << 20;
constexpr int64_t kSub = 256;   // subpixel steps per pixel
constexpr int64_t kHalf = 128;  // a pixel centre's offset

int64_t Snap(float v)
{
    const double c = std::clamp(static_cast<double>(v), -kCoordLimit, kCoordLimit);
    return static_cast<int64_t>(std::floor(c * kSub + 0.5));
}

// Division rounding towards negative infinity, b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

}  // namespace

bool Triangle::Setup(const TexVertex *v)
{
    int64_t X[3], Y[3];
    double s[3], t[3];
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].s) ||
            !std::isfinite(v[i].t))
            return false;
        X[i] = Snap(v[i].x);
        Y[i] = Snap(v[i].y);
        s[i] = v[i].s;
        t[i] = v[i].t;
    }
    int64_t area2 = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area2 == 0) return false;
    // One winding from here on, so that inside means every edge function > 0.
    if (area2 < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(s[1], s[2]);
        std::swap(t[1], t[2]);
        area2 = -area2;
    }

    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        Edge &e = edges_[i];
        e.dx = X[j] - X[i];
        e.dy = Y[j] - Y[i];
        e.xa = X[i];
        e.ya = Y[i];
        // With y down and this winding, top edges run rightwards and left
        // edges upwards; only those own the centres lying on them.
        const bool top_left = e.dy < 0 || (e.dy == 0 && e.dx > 0);
        e.exclude = top_left ? 0 : 1;
    }

    const int64_t x_lo = std::min({X[0], X[1], X[2]}), x_hi = std::max({X[0], X[1], X[2]});
    const int64_t y_lo = std::min({Y[0], Y[1], Y[2]}), y_hi = std::max({Y[0], Y[1], Y[2]});
    bounds_ = {static_cast<int>(CeilDiv(x_lo - kHalf, kSub)),
               static_cast<int>(CeilDiv(y_lo - kHalf, kSub)),
               static_cast<int>(FloorDiv(x_hi - kHalf, kSub) + 1),
               static_cast<int>(FloorDiv(y_hi - kHalf, kSub) + 1)};

    // The texture map is taken from the snapped positions, the triangle that
    // is actually drawn; they are exact in double.
    const double x0 = static_cast<double>(X[0]) / kSub, y0 = static_cast<double>(Y[0]) / kSub;
    const double dx1 = static_cast<double>(X[1]) / kSub - x0,
                 dy1 = static_cast<double>(Y[1]) / kSub - y0;
    const double dx2 = static_cast<double>(X[2]) / kSub - x0,
                 dy2 = static_cast<double>(Y[2]) / kSub - y0;
    const double det = static_cast<double>(area2) / (kSub * kSub);
    const double ds1 = s[1] - s[0], ds2 = s[2] - s[0], dt1 = t[1] - t[0], dt2 = t[2] - t[0];
    map_ = {x0,
            y0,
            s[0],
            (ds1 * dy2 - ds2 * dy1) / det,
            (ds2 * dx1 - ds1 * dx2) / det,
            t[0],
            (dt1 * dy2 - dt2 * dy1) / det,
            (dt2 * dx1 - dt1 * dx2) / det};
    return true;
}

void Triangle::Row(int py, int &first, int &last) const
{
    // Each edge function at the centre of pixel px in this row is k + d * px;
    // solve k + d * px >= 0 for px exactly.
    const int64_t yc = int64_t{py} * kSub + kHalf;
    int64_t lo = bounds_.x0, hi = bounds_.x1;
    for (const Edge &e : edges_) {
        const int64_t k = e.dx * (yc - e.ya) - e.dy * (kHalf - e.xa) - e.exclude;
        const int64_t d = -e.dy * kSub;
        if (d > 0)
            lo = std::max(lo, CeilDiv(-k, d));
        else if (d < 0)
            hi = std::min(hi, FloorDiv(k, -d) + 1);
        else if (k < 0)
            hi = lo;
    }
    first = static_cast<int>(lo);
    last = static_cast<int>(std::max(lo, hi));
}

}  // namespace raster::detail
