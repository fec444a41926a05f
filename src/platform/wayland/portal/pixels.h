// A stream buffer's pixels into the raster compositor's 0x00RRGGBB: the
// formats a window stream may come in, and the copy of a part of one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qmw {

// Named by their bytes in memory, as PipeWire names them.  BGRx and BGRA
// are a little-endian 0x..RRGGBB already.
enum class PixelFormat { BGRx, BGRA, RGBx, RGBA, xRGB, ARGB, xBGR, ABGR };

struct Region {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Region &) const = default;
};

// The smallest region holding both (an empty one adds nothing).
Region Union(const Region &a, const Region &b);
// a clipped to b.
Region Intersect(const Region &a, const Region &b);

// The part of a width x height buffer that is the picture: the crop when
// it is given and meets the buffer (clipped to it), else the whole buffer.
Region LiveRegion(const Region &crop, int width, int height);

// Copies `part` (in buffer coordinates) of a buffer whose rows are
// `src_stride` bytes apart into dst, whose (0, 0) is the buffer's
// (origin_x, origin_y) and whose rows are dst_stride pixels apart.  The
// caller keeps part inside both.
void CopyPixels(const uint8_t *src, std::ptrdiff_t src_stride, PixelFormat format, const Region &part,
                int origin_x, int origin_y, uint32_t *dst, std::ptrdiff_t dst_stride);

}  // namespace qmw
