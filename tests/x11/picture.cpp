#include "picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qmtest {

namespace {

uint32_t Big32(std::string_view b, std::size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v = (v << 8) | (unsigned char)b[at + (std::size_t)i];
    return v;
}

// Position and width of a colour mask's bits.
int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, s++;
    return s;
}

}  // namespace

std::optional<Picture> ReadXwd(std::string_view b)
{
    if (b.size() < 100) return std::nullopt;
    const uint32_t headerSize = Big32(b, 0), format = Big32(b, 8);
    const uint32_t width = Big32(b, 16), height = Big32(b, 20), byteOrder = Big32(b, 28);
    const uint32_t bitsPerPixel = Big32(b, 44), bytesPerLine = Big32(b, 48);
    const uint32_t red = Big32(b, 56), green = Big32(b, 60), blue = Big32(b, 64);
    const uint32_t colours = Big32(b, 76);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0)
        return std::nullopt;
    const std::size_t start = (std::size_t)headerSize + (std::size_t)colours * 12;
    if (start + (std::size_t)bytesPerLine * height > b.size()) return std::nullopt;

    Picture p;
    p.width = (int)width;
    p.height = (int)height;
    p.pixels.resize((std::size_t)width * height);
    const int bytes = (int)bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            const std::size_t at =
                start + (std::size_t)y * bytesPerLine + (std::size_t)x * (std::size_t)bytes;
            uint32_t v = 0;
            for (int i = 0; i < bytes; i++) {
                const uint32_t byte = (unsigned char)b[at + (std::size_t)i];
                v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
            }
            const uint32_t r = (v & red) >> Shift(red), g = (v & green) >> Shift(green),
                           bl = (v & blue) >> Shift(blue);
            p.pixels[(std::size_t)y * width + x] = (r << 16) | (g << 8) | bl;
        }
    }
    return p;
}

bool WritePng(const std::filesystem::path &path, const Picture &p)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)p.width;
    image.height = (png_uint_32)p.height;
    image.format = PNG_FORMAT_BGRA;  // 0x00RRGGBB in memory on a little-endian host
    std::vector<uint32_t> opaque(p.pixels);
    for (uint32_t &v : opaque) v |= 0xFF000000u;
    const bool ok =
        png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        d = std::max(d, std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)));
    return d;
}

}  // namespace qmtest
