#include "platform/x11/pixels/affine.h"

#include <algorithm>
#include <cmath>

namespace qmx {

namespace {

bool Near(double p, double q, double tolerance) { return std::fabs(p - q) <= tolerance; }

}  // namespace

bool AffineOf(const raster::TexVertex *v, Affine *m)
{
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].s) ||
            !std::isfinite(v[i].t))
            return false;
    const double x1 = v[1].x - v[0].x, y1 = v[1].y - v[0].y;
    const double x2 = v[2].x - v[0].x, y2 = v[2].y - v[0].y;
    const double det = x1 * y2 - x2 * y1;
    if (std::fabs(det) < 1e-9) return false;
    const double s1 = v[1].s - v[0].s, s2 = v[2].s - v[0].s;
    const double t1 = v[1].t - v[0].t, t2 = v[2].t - v[0].t;
    m->a = (s1 * y2 - s2 * y1) / det;
    m->b = (s2 * x1 - s1 * x2) / det;
    m->c = v[0].s - m->a * v[0].x - m->b * v[0].y;
    m->d = (t1 * y2 - t2 * y1) / det;
    m->e = (t2 * x1 - t1 * x2) / det;
    m->f = v[0].t - m->d * v[0].x - m->e * v[0].y;
    return true;
}

bool SameMap(const Affine &p, const Affine &q)
{
    return Near(p.a, q.a, 1e-5) && Near(p.b, q.b, 1e-5) && Near(p.d, q.d, 1e-5) &&
           Near(p.e, q.e, 1e-5) && Near(p.c, q.c, 1e-2) && Near(p.f, q.f, 1e-2);
}

bool Unturned(const Affine &m)
{
    // A tilt this small moves no sample by a hundredth of a pixel on a
    // screen of 32768 pixels.
    return std::fabs(m.b) < 1e-7 && std::fabs(m.d) < 1e-7 && m.a > 0 && m.e > 0;
}

raster::Rect UprightRect(const raster::TexVertex *v, std::size_t count)
{
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, area = 0;
    for (std::size_t i = 0; i < count; i++) {
        x0 = std::min(x0, (double)v[i].x), x1 = std::max(x1, (double)v[i].x);
        y0 = std::min(y0, (double)v[i].y), y1 = std::max(y1, (double)v[i].y);
    }
    for (std::size_t i = 0; i + 3 <= count; i += 3) {
        area += std::fabs((v[i + 1].x - v[i].x) * (double)(v[i + 2].y - v[i].y) -
                          (v[i + 2].x - v[i].x) * (double)(v[i + 1].y - v[i].y)) /
                2;
    }
    const double box = (x1 - x0) * (y1 - y0);
    const double slack = 1.0 / 64;
    for (std::size_t i = 0; i < count; i++) {
        const bool onX = Near(v[i].x, x0, slack) || Near(v[i].x, x1, slack);
        const bool onY = Near(v[i].y, y0, slack) || Near(v[i].y, y1, slack);
        if (!onX || !onY) return {};
    }
    if (!(box > 0) || !Near(area, box, box * 1e-4 + 1)) return {};
    auto edge = [](double p) { return (int)shared::Clamp16(std::ceil(p - 0.5)); };
    return {edge(x0), edge(y0), edge(x1), edge(y1)};
}

}  // namespace qmx
