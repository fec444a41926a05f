#include "platform/wayland/portal/pixels.h"

#include <algorithm>
#include <cstring>

namespace qmw {

Region Union(const Region &a, const Region &b)
{
    if (a.Empty()) return b.Empty() ? Region{} : b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

Region Intersect(const Region &a, const Region &b)
{
    const long x0 = std::max<long>(a.x, b.x), y0 = std::max<long>(a.y, b.y);
    const long x1 = std::min<long>(long(a.x) + a.width, long(b.x) + b.width);
    const long y1 = std::min<long>(long(a.y) + a.height, long(b.y) + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

Region LiveRegion(const Region &crop, int width, int height)
{
    const Region whole{0, 0, std::max(width, 0), std::max(height, 0)};
    if (crop.Empty()) return whole;
    const Region live = Intersect(crop, whole);
    return live.Empty() ? whole : live;
}

namespace {

// Each row as little-endian words; the loops vectorise.
template <typename Convert>
void Rows(const uint8_t *src, std::ptrdiff_t src_stride, const Region &part, uint32_t *dst,
          std::ptrdiff_t dst_stride, Convert convert)
{
    for (int row = 0; row < part.height; ++row) {
        const uint8_t *in = src + row * src_stride;
        uint32_t *out = dst + row * dst_stride;
        for (int i = 0; i < part.width; ++i) {
            uint32_t word;
            std::memcpy(&word, in + 4 * i, 4);
            out[i] = convert(word);
        }
    }
}

}  // namespace

void CopyPixels(const uint8_t *src, std::ptrdiff_t src_stride, PixelFormat format, const Region &part,
                int origin_x, int origin_y, uint32_t *dst, std::ptrdiff_t dst_stride)
{
    if (part.Empty()) return;
    src += part.y * src_stride + std::ptrdiff_t(part.x) * 4;
    dst += (part.y - origin_y) * dst_stride + (part.x - origin_x);
    switch (format) {
    case PixelFormat::BGRx:
    case PixelFormat::BGRA:
        // Already the compositor's words; the top byte is carried, unread.
        for (int row = 0; row < part.height; ++row)
            std::memcpy(dst + row * dst_stride, src + row * src_stride, size_t(part.width) * 4);
        break;
    case PixelFormat::RGBx:
    case PixelFormat::RGBA:  // 0xAABBGGRR
        Rows(src, src_stride, part, dst, dst_stride, [](uint32_t w) {
            return ((w & 0xff) << 16) | (w & 0xff00) | ((w >> 16) & 0xff);
        });
        break;
    case PixelFormat::xRGB:
    case PixelFormat::ARGB:  // 0xBBGGRRAA
        Rows(src, src_stride, part, dst, dst_stride, [](uint32_t w) {
            return ((w >> 24) & 0xff) | ((w >> 8) & 0xff00) | ((w << 8) & 0xff0000);
        });
        break;
    case PixelFormat::xBGR:
    case PixelFormat::ABGR:  // 0xRRGGBBAA
        Rows(src, src_stride, part, dst, dst_stride, [](uint32_t w) { return w >> 8; });
        break;
    }
}

}  // namespace qmw
