// Software compositor: textured triangles and fills on 32-bit pixel images.
// Pure pixel code with no platform records, so that every platform can use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/shared/rect.h"

namespace raster {

// A view of 32-bit pixels 0x00RRGGBB (the top byte is carried, never
// interpreted), row-major; stride is in pixels and may exceed width.
struct Image {
    uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

struct ConstImage {
    const uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

using Rect = shared::Rect;

// One vertex as the compositing call receives it: destination position x, y
// and texture position s, t in source pixels; w is carried and ignored (1.0).
struct TexVertex {
    float x, y, s, t, w;
};
static_assert(sizeof(TexVertex) == 20);

enum class Filter { Nearest, Bilinear };

// Draws count / 3 triangles (every three consecutive vertices one triangle)
// from src into dst, replacing destination pixels.  A destination pixel is
// drawn when its centre lies inside the triangle, by the top-left fill rule,
// so a pixel on an edge shared by two triangles is drawn exactly once.  The
// texture position is interpolated affinely from the vertices at the pixel
// centre.  Nothing is written outside clip or outside dst; nothing is read
// outside src (texture positions clamp to its edge pixels).  An empty source
// draws nothing.
void DrawTriangles(const Image &dst, const ConstImage &src, const TexVertex *vertices,
                   std::size_t count, Rect clip, Filter filter);

// Fills rect, clipped to dst, with one pixel value.
void FillRect(const Image &dst, Rect rect, uint32_t value);

// Which code path DrawTriangles uses on this machine ("avx512", "avx2" or
// "portable").
const char *ActivePath();

// Tests and benchmarks force the portable path to compare the paths' pixels
// (off: the machine's best path again).
void ForcePortable(bool on);

// Forces the path of that name, if this CPU can run it, and returns true;
// nullptr returns to the machine's best path (and true).  An unknown name or
// a path this CPU lacks also returns to the best path, and returns false.
bool ForcePath(const char *name);

}  // namespace raster
