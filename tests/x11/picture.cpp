#include "picture.h"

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

uint32_t Crc32(const std::string &data)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutBig32(std::string &out, uint32_t v)
{
    for (int i = 3; i >= 0; i--) out.push_back((char)((v >> (8 * i)) & 0xFF));
}

void Chunk(std::string &png, const char *type, const std::string &data)
{
    PutBig32(png, (uint32_t)data.size());
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    PutBig32(png, Crc32(typed));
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
    std::string raw;
    for (int y = 0; y < p.height; y++) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < p.width; x++) {
            const uint32_t v = p.At(x, y);
            raw.push_back((char)(v >> 16));
            raw.push_back((char)(v >> 8));
            raw.push_back((char)v);
        }
    }
    // zlib stream of stored blocks, each at most 65535 bytes.
    std::string z = "\x78\x01";
    uint32_t a = 1, s = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, s = (s + a) % 65521;
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back((char)(n & 0xFF));
        z.push_back((char)(n >> 8));
        z.push_back((char)(~n & 0xFF));
        z.push_back((char)((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        if (raw.empty()) break;
    }
    PutBig32(z, (s << 16) | a);

    std::string header;
    PutBig32(header, (uint32_t)p.width);
    PutBig32(header, (uint32_t)p.height);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << png;
    return (bool)out;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        d = std::max(d, std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)));
    return d;
}

}  // namespace qmtest
