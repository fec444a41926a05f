#include "turned.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qmtest {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The program's fit: the unit square's corners turned, their bounding box
// stretched onto the mirror's inner area.
struct Fit {
    double c, s;            // the turn
    double minX, minY;      // of the turned square
    double scaleX, scaleY;  // mirror pixels per unit
};

Fit FitFor(double angle, Rect mirror)
{
    Fit f{};
    const double a = angle * kPi / 180;
    f.c = std::cos(a);
    f.s = std::sin(a);
    double maxX = -1e9, maxY = -1e9;
    f.minX = f.minY = 1e9;
    for (double ux : {-0.5, 0.5})
        for (double uy : {-0.5, 0.5}) {
            const double x = ux * f.c - uy * f.s, y = uy * f.c + ux * f.s;
            f.minX = std::min(f.minX, x), maxX = std::max(maxX, x);
            f.minY = std::min(f.minY, y), maxY = std::max(maxY, y);
        }
    f.scaleX = mirror.w / (maxX - f.minX);
    f.scaleY = mirror.h / (maxY - f.minY);
    return f;
}

// src: where the source lies on the picture.
uint32_t Bilinear(const Picture &from, Rect src, double sx, double sy)
{
    const double u = sx - 0.5, v = sy - 0.5;
    const int x0 = (int)std::floor(u), y0 = (int)std::floor(v);
    const double fx = u - x0, fy = v - y0;
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, src.w - 1);
        y = std::clamp(y, 0, src.h - 1);
        return from.At(src.x + x, src.y + y);
    };
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        auto ch = [&](int x, int y) { return (double)((at(x, y) >> shift) & 0xFF); };
        const double value = (ch(x0, y0) * (1 - fx) + ch(x0 + 1, y0) * fx) * (1 - fy) +
                             (ch(x0, y0 + 1) * (1 - fx) + ch(x0 + 1, y0 + 1) * fx) * fy;
        out |= (uint32_t)std::lround(value) << shift;
    }
    return out;
}

TurnedCheck Check(const Picture &shot, const Picture &from, Rect source, Rect mirror, double angle,
                  int tolerance)
{
    TurnedCheck check;
    const double margin = 2;
    for (int j = 0; j < mirror.h; j++) {
        for (int i = 0; i < mirror.w; i++) {
            double sx, sy;
            MirrorToSource(angle, source, mirror, i + 0.5, j + 0.5, &sx, &sy);
            const bool inside =
                sx >= margin && sy >= margin && sx <= source.w - margin && sy <= source.h - margin;
            const bool outside =
                sx < -margin || sy < -margin || sx > source.w + margin || sy > source.h + margin;
            if (!inside && !outside) continue;
            const uint32_t got = shot.At(mirror.x + i, mirror.y + j);
            const uint32_t want = inside ? Bilinear(from, source, sx, sy) : 0;
            (inside ? check.shown : check.cleared)++;
            if (ChannelDistance(got, want) <= tolerance) continue;
            if (check.wrong++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "mirror (%d,%d) shows %06x, want %06x (%s, source %.1f,%.1f)", i, j,
                              got, want, inside ? "source" : "cleared", sx, sy);
                check.firstWrong = text;
            }
        }
    }
    return check;
}

}  // namespace

void MirrorToSource(double angle, int sourceW, int sourceH, Rect mirror, double mx, double my,
                    double *sx, double *sy)
{
    const Fit f = FitFor(angle, mirror);
    const double x = mx / f.scaleX + f.minX, y = my / f.scaleY + f.minY;
    // Turned back: the inverse rotation.
    const double ux = x * f.c + y * f.s, uy = y * f.c - x * f.s;
    *sx = (ux + 0.5) * sourceW;
    *sy = (uy + 0.5) * sourceH;
}

TurnedCheck CheckTurned(const Picture &shot, Rect source, Rect mirror, double angle, int tolerance)
{
    return Check(shot, shot, source, mirror, angle, tolerance);
}

TurnedCheck CheckTurned(const Picture &shot, const Picture &source, Rect mirror, double angle,
                        int tolerance)
{
    return Check(shot, source, Rect{0, 0, source.width, source.height}, mirror, angle, tolerance);
}

}  // namespace qmtest
