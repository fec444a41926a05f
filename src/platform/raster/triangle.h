// Internal to the compositor: one triangle made ready for scan conversion.
#pragma once

#include <cstdint>

#include "platform/raster/raster.h"

namespace raster::detail {

// The texture position as an affine function of the destination position:
// s(x, y) = s0 + sx * (x - x0) + sy * (y - y0), likewise t.
struct TexMap {
    double x0, y0;
    double s0, sx, sy;
    double t0, tx, ty;
};

// Positions are snapped to 1/256 pixel so that the inside test is exact
// integer arithmetic; coordinates beyond +-2^20 pixels are clamped first,
// which bounds every edge-function value well inside 64 bits.
class Triangle {
public:
    // False when the triangle draws nothing: a non-finite coordinate or zero
    // area after snapping.
    bool Setup(const TexVertex *v);

    // Pixels whose centres may lie inside.
    Rect Bounds() const { return bounds_; }

    // The columns [first, last) of pixel row py (within Bounds) whose centres
    // lie inside by the top-left rule; first >= last when none do.
    void Row(int py, int &first, int &last) const;

    const TexMap &Map() const { return map_; }

private:
    struct Edge {
        int64_t dx, dy;   // direction, 1/256 pixel
        int64_t xa, ya;   // start vertex, 1/256 pixel
        int64_t exclude;  // 1 when a centre on this edge is outside, else 0
    };

    Edge edges_[3];
    Rect bounds_;
    TexMap map_;
};

}  // namespace raster::detail
