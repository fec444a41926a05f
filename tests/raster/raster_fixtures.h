// Shared fixtures for the compositor tests: destination canvases fenced by
// sentinel pixels, sources whose every pixel can be told apart, and quads.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

namespace raster {
// Readable test parameters.
inline void PrintTo(const Rect &r, std::ostream *os)
{
    *os << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
}
}  // namespace raster

namespace raster_test {

inline constexpr uint32_t kSentinel = 0xDEADBEEFu;

// A destination image inside a larger buffer: a margin of sentinel pixels on
// every side and extra sentinel pixels at the end of every row (stride >
// width), so that a write outside the image is visible.
class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = 0, int margin = 3)
        : width_(width), height_(height), margin_(margin), stride_(width + 2 * margin + 5),
          buffer_(static_cast<std::size_t>(stride_) * (height + 2 * margin), kSentinel)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = fill;
    }

    raster::Image View() { return {&At(0, 0), width_, height_, stride_}; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Also valid for positions in the margin.
    uint32_t &At(int x, int y) { return buffer_[Index(x, y)]; }
    uint32_t At(int x, int y) const { return buffer_[Index(x, y)]; }

    // Number of buffer pixels outside the image that lost their sentinel.
    int TouchedOutside() const
    {
        int touched = 0;
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            const int x = static_cast<int>(i % stride_) - margin_,
                      y = static_cast<int>(i / stride_) - margin_;
            const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
            if (!inside && buffer_[i] != kSentinel) ++touched;
        }
        return touched;
    }

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y + margin_) * stride_ +
               static_cast<std::size_t>(x + margin_);
    }

    int width_, height_, margin_, stride_;
    std::vector<uint32_t> buffer_;
};

// A source image stored with no slack before or after, so that AddressSanitizer
// reports any read outside it; stride may exceed width.
struct Source {
    int width, height, stride;
    std::vector<uint32_t> pixels;

    Source(int w, int h, int pad = 0) : width(w), height(h), stride(w + pad)
    {
        pixels.resize(static_cast<std::size_t>(stride) * (h - 1) + w);
    }
    uint32_t &At(int x, int y) { return pixels[static_cast<std::size_t>(y) * stride + x]; }
    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * stride + x]; }
    raster::ConstImage View() const { return {pixels.data(), width, height, stride}; }
};

// Every pixel different in every byte pattern that matters.
inline Source NoiseSource(int w, int h, uint32_t seed, int pad = 0)
{
    Source src(w, h, pad);
    std::mt19937 rng(seed);
    for (uint32_t &p : src.pixels) p = rng();
    return src;
}

// All four channels vary slowly, so that a bilinear result can be checked
// against the exact formula within one unit.
inline Source SmoothSource(int w, int h)
{
    Source src(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = [](double v) {
                return static_cast<uint32_t>(127.5 + 127.5 * std::sin(v));
            };
            src.At(x, y) = c(0.11 * x) | c(0.07 * y + 1) << 8 | c(0.05 * (x + y) + 2) << 16 |
                           c(0.09 * (x - y)) << 24;
        }
    return src;
}

// A source rectangle [0, w] x [0, h] placed turned by `degrees` about its
// centre, scaled by (sx, sy) and centred at (cx, cy).  Vertices lie on the
// 1/256 pixel grid, so the quad drawn is exactly the one described, and the
// fourth corner completes an exact parallelogram: one affine map for both
// halves.
struct Quad {
    std::array<raster::TexVertex, 4>
        corner;  // texture top-left, bottom-left, bottom-right, top-right

    // The two triangles P0 P1 P2 and P0 P2 P3.
    std::array<raster::TexVertex, 6> Triangles() const
    {
        return {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]};
    }
};

inline float Snap256(double v) { return static_cast<float>(std::round(v * 256.0) / 256.0); }

inline Quad TurnedQuad(double w, double h, double degrees, double sx, double sy, double cx,
                       double cy)
{
    const double r = degrees * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    const auto place = [&](double tx, double ty) {
        const double u = (tx - w / 2) * sx, v = (ty - h / 2) * sy;
        return raster::TexVertex{Snap256(cx + u * c - v * s), Snap256(cy + u * s + v * c),
                                 static_cast<float>(tx), static_cast<float>(ty), 1.0f};
    };
    Quad q;
    q.corner[0] = place(0, 0);
    q.corner[1] = place(0, h);
    q.corner[3] = place(w, 0);
    q.corner[2] = {q.corner[1].x + q.corner[3].x - q.corner[0].x,
                   q.corner[1].y + q.corner[3].y - q.corner[0].y, static_cast<float>(w),
                   static_cast<float>(h), 1.0f};
    return q;
}

// The code paths, each forced in turn where the CPU has it.
enum class Path { Portable, Avx2, Avx512 };

inline constexpr Path kAllPaths[] = {Path::Portable, Path::Avx2, Path::Avx512};

inline const char *NameOf(Path p)
{
    return p == Path::Portable ? "portable" : p == Path::Avx2 ? "avx2" : "avx512";
}

// Whether this CPU runs the path; leaves the machine's own choice in force.
inline bool Have(Path p)
{
    const bool ok = raster::ForcePath(NameOf(p));
    raster::ForcePath(nullptr);
    return ok;
}

inline void PrintTo(Path p, std::ostream *os) { *os << NameOf(p); }

inline const char *PathName(const testing::TestParamInfo<Path> &info) { return NameOf(info.param); }

// Fixture for tests that must hold on every code path.
class OnEachPath : public testing::TestWithParam<Path> {
protected:
    void SetUp() override
    {
        if (!raster::ForcePath(NameOf(GetParam())))
            GTEST_SKIP() << "CPU without " << NameOf(GetParam());
    }
    void TearDown() override { raster::ForcePath(nullptr); }
};

}  // namespace raster_test
