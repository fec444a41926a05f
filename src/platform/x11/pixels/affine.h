// The affine map of textured triangles, for the drawers that need to know
// their shape rather than draw them pixel by pixel.
#pragma once

#include <cstddef>

#include "platform/raster/raster.h"

namespace qmx {

// s = a x + b y + c, t = d x + e y + f.
struct Affine {
    double a, b, c, d, e, f;
};

// False for a triangle with no area or a coordinate that is not finite.
bool AffineOf(const raster::TexVertex *v, Affine *m);
// Equal to within what float vertices can tell apart.
bool SameMap(const Affine &p, const Affine &q);
// True when s depends on x alone and t on y alone, both growing.
bool Unturned(const Affine &m);

// The pixels whose centres an upright rectangle covers, when the triangles
// make exactly one; an empty rect otherwise.
raster::Rect UprightRect(const raster::TexVertex *v, std::size_t count);

}  // namespace qmx
