// Pixels for the X tests: screenshots read from xwd's files, pictures
// written as PNG for an image viewer to show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace qmtest {

// A rectangle on a picture or the screen: a window's client area, or where
// a mirror or a source shows.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major
    // Outside the picture: a value no pixel has, so a test that looks there
    // fails instead of reading past the end.
    static constexpr uint32_t kOutside = 0xFF000000u;
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return kOutside;
        return pixels[(std::size_t)y * (std::size_t)width + (std::size_t)x];
    }
};

// A ZPixmap XWD of 24 or 32 bits a pixel (as xwd -root writes it); none
// for anything else.
std::optional<Picture> ReadXwd(std::string_view bytes);

// An 8-bit PNG, opaque.
bool WritePng(const std::filesystem::path &path, const Picture &picture);

// The largest difference of one colour channel.
int ChannelDistance(uint32_t a, uint32_t b);

}  // namespace qmtest
