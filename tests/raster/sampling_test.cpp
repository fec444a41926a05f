// What a drawn pixel holds: the texture position at its centre, sampled
// nearest or bilinear, with source reads clamped to the edge pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "raster_fixtures.h"

namespace {

using raster::DrawTriangles;
using raster::Filter;
using raster::TexVertex;
using namespace raster_test;

// Texture position at (px, py) by barycentric weights of the triangle.
void TexAt(const TexVertex *v, double px, double py, double &s, double &t)
{
    const auto area = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    const double total = area(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y);
    const double l0 = area(px, py, v[1].x, v[1].y, v[2].x, v[2].y) / total;
    const double l1 = area(v[0].x, v[0].y, px, py, v[2].x, v[2].y) / total;
    const double l2 = 1 - l0 - l1;
    s = l0 * v[0].s + l1 * v[1].s + l2 * v[2].s;
    t = l0 * v[0].t + l1 * v[1].t + l2 * v[2].t;
}

// Whether a point lies inside the quad by more than a hair: pixels right on
// an outer edge may or may not be drawn.
bool InsideQuad(const Quad &q, double px, double py)
{
    for (int i = 0; i < 4; ++i) {
        const TexVertex &a = q.corner[i], &b = q.corner[(i + 1) % 4];
        const double cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        if (cross > -1e-6) return false;
    }
    return true;
}

int ClampInt(double v, int size)
{
    return static_cast<int>(std::fmin(std::fmax(v, 0.0), size - 1.0));
}

// Bilinear sample of one 8-bit channel at (s, t), exact, unrounded.
double BilinearChannel(const Source &src, double s, double t, int channel)
{
    const double u = s - 0.5, v = t - 0.5;
    const double x0 = std::floor(u), y0 = std::floor(v), fx = u - x0, fy = v - y0;
    const auto c = [&](double x, double y) {
        return static_cast<double>(
            src.At(ClampInt(x, src.width), ClampInt(y, src.height)) >> (8 * channel) & 0xFF);
    };
    return (1 - fy) * ((1 - fx) * c(x0, y0) + fx * c(x0 + 1, y0)) +
           fy * ((1 - fx) * c(x0, y0 + 1) + fx * c(x0 + 1, y0 + 1));
}

class Sampling : public OnEachPath {};

// A quad that places the source 1:1 on pixel boundaries reproduces it
// exactly, with either filter, wherever the source sits in its buffer; where
// the texture rectangle reaches past the source, its edge pixels repeat.
TEST_P(Sampling, IdentityCopiesTheSource)
{
    const Source src = NoiseSource(37, 23, 10, /*pad=*/3);
    for (int margin : {0, 4}) {
        auto check = [&](Filter filter) {
            Canvas canvas(50, 35);
            const int w = 37 + 2 * margin, h = 23 + 2 * margin;
            Quad q = TurnedQuad(w, h, 0, 1, 1, 5 + w / 2.0, 3 + h / 2.0);
            for (TexVertex &v : q.corner) {
                v.s -= static_cast<float>(margin);
                v.t -= static_cast<float>(margin);
            }
            const auto tris = q.Triangles();
            DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, 50, 35},
                          filter);
            for (int y = 0; y < 35; ++y)
                for (int x = 0; x < 50; ++x) {
                    const bool in = x >= 5 && x < 5 + w && y >= 3 && y < 3 + h;
                    const uint32_t expected =
                        in ? src.At(ClampInt(x - 5 - margin, 37), ClampInt(y - 3 - margin, 23)) : 0;
                    ASSERT_EQ(canvas.At(x, y), expected)
                        << "margin " << margin << " at " << x << "," << y;
                }
        };
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            SCOPED_TRACE(testing::Message()
                         << "margin " << margin << " "
                         << (filter == Filter::Bilinear ? "bilinear" : "nearest"));
            check(filter);
        }
    }
}

// A 2x2 source stretched to 8x8: each destination centre falls at a
// position with fractions in eighths, where 7-bit weights are exact, so each
// channel must be the exact bilinear value rounded half up.
TEST_P(Sampling, TwoByTwoStretchedKnownValues)
{
    Source src(2, 2);
    src.At(0, 0) = 0x00FF4010u;
    src.At(1, 0) = 0xFF00C020u;
    src.At(0, 1) = 0x80FF0030u;
    src.At(1, 1) = 0x10204080u;
    const Quad q = TurnedQuad(2, 2, 0, 4, 4, 4, 4);
    const auto tris = q.Triangles();
    auto check = [&](Filter filter) {
        Canvas canvas(8, 8);
        DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, 8, 8}, filter);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const double s = (x + 0.5) / 4, t = (y + 0.5) / 4;
                uint32_t expected = 0;
                if (filter == Filter::Nearest) {
                    expected = src.At(static_cast<int>(s), static_cast<int>(t));
                } else {
                    for (int ch = 0; ch < 4; ++ch)
                        expected |=
                            static_cast<uint32_t>(std::floor(BilinearChannel(src, s, t, ch) + 0.5))
                            << (8 * ch);
                }
                ASSERT_EQ(canvas.At(x, y), expected)
                    << (filter == Filter::Nearest ? "nearest " : "bilinear ") << x << "," << y;
            }
    };
    for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
        SCOPED_TRACE((filter == Filter::Bilinear ? "bilinear" : "nearest"));
        check(filter);
    }
}

struct MapCase {
    double degrees, sx, sy, cx, cy;
    int src_w, src_h;
    double margin = 0;  // texture rectangle reaching this far past the source
};

std::ostream &operator<<(std::ostream &os, const MapCase &c)
{
    return os << c.degrees << " deg, scale " << c.sx << "x" << c.sy << ", centre " << c.cx << ","
              << c.cy << ", source " << c.src_w << "x" << c.src_h << ", margin " << c.margin;
}

// The quad of a case: the texture rectangle [-m, w + m] x [-m, h + m], at
// the case's scale per texture pixel.
Quad CaseQuad(const MapCase &c)
{
    Quad q = TurnedQuad(c.src_w + 2 * c.margin, c.src_h + 2 * c.margin, c.degrees, c.sx, c.sy, c.cx,
                        c.cy);
    for (TexVertex &v : q.corner) {
        v.s -= static_cast<float>(c.margin);
        v.t -= static_cast<float>(c.margin);
    }
    return q;
}

class TextureMap : public testing::TestWithParam<std::tuple<Path, MapCase>> {
protected:
    void SetUp() override
    {
        const Path path = std::get<0>(GetParam());
        if (!raster::ForcePath(NameOf(path))) GTEST_SKIP() << "CPU without " << NameOf(path);
    }
    void TearDown() override { raster::ForcePath(nullptr); }
};

// Nearest picks the source pixel under the exact texture position, clamped
// into the source, for turned, stretched and shrunk quads; positions within
// 1/500 pixel of a pixel boundary are left out, as fixed-point rounding may
// go either way.
TEST_P(TextureMap, NearestFollowsTheExactMap)
{
    const MapCase &c = std::get<1>(GetParam());
    const Source src = NoiseSource(c.src_w, c.src_h, 11);
    constexpr int kW = 700, kH = 160;
    const Quad q = CaseQuad(c);
    const auto tris = q.Triangles();
    Canvas canvas(kW, kH, 0);
    DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, kW, kH},
                  Filter::Nearest);
    int checked = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Which half draws this pixel does not matter: both share one map.
            double s, t;
            TexAt(tris.data(), x + 0.5, y + 0.5, s, t);
            if (!InsideQuad(q, x + 0.5, y + 0.5)) continue;
            const double fs = s - std::floor(s), ft = t - std::floor(t);
            if (fs < 2e-3 || fs > 1 - 2e-3 || ft < 2e-3 || ft > 1 - 2e-3) continue;
            ++checked;
            ASSERT_EQ(canvas.At(x, y),
                      src.At(ClampInt(std::floor(s), c.src_w), ClampInt(std::floor(t), c.src_h)))
                << x << "," << y;
        }
    EXPECT_GT(checked, 1000);
}

// Bilinear matches the exact formula within one unit per channel (7-bit
// weights on a slowly varying source) everywhere inside the quad.
TEST_P(TextureMap, BilinearFollowsTheExactMap)
{
    const MapCase &c = std::get<1>(GetParam());
    const Source src = SmoothSource(c.src_w, c.src_h);
    constexpr int kW = 700, kH = 160;
    const Quad q = CaseQuad(c);
    const auto tris = q.Triangles();
    Canvas canvas(kW, kH, kSentinel);
    DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, kW, kH},
                  Filter::Bilinear);
    int checked = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (canvas.At(x, y) == kSentinel) continue;
            double s, t;
            TexAt(tris.data(), x + 0.5, y + 0.5, s, t);
            ++checked;
            for (int ch = 0; ch < 4; ++ch) {
                const double exact = BilinearChannel(src, s, t, ch);
                const int got = static_cast<int>(canvas.At(x, y) >> (8 * ch) & 0xFF);
                ASSERT_NEAR(got, exact, 1.0) << x << "," << y << " channel " << ch;
            }
        }
    EXPECT_GT(checked, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, TextureMap,
    testing::Combine(
        testing::ValuesIn(kAllPaths),
        testing::Values(MapCase{0, 1.5, 1.25, 350, 80, 300, 100},     // stretched
                        MapCase{0, 1, 1, 350.25, 80.7, 300, 100},     // 1:1, off pixel centres
                        MapCase{0, 1, 1, 350.3, 80.3, 300, 100, 30},  // 1:1, past the edges
                        MapCase{30, 1.2, 0.8, 350, 80, 100, 50, 40},  // turned, past the edges
                        MapCase{0, 0.55, 0.6, 350, 80, 1200, 200},    // shrunk, rows over 512
                        MapCase{17, 1.1, 0.9, 350, 80, 200, 100},
                        MapCase{45, 2.3, 1.2, 350, 80, 120, 60},
                        MapCase{90, 1.5, 2.5, 350, 80, 50, 200},
                        MapCase{90, 0.13, 0.7, 350, 80, 1000, 900},  // shrunk, walks columns
                        MapCase{200, 3.7, 3.1, 340, 85, 60, 30},
                        MapCase{333, 0.8, 1.9, 350, 80, 400, 60},
                        MapCase{90, 0.9, 1.7, 350, 80, 60, 250, 120})),  // mostly past the edges
    [](const auto &info) {
        return std::string(NameOf(std::get<0>(info.param))) + "_" + std::to_string(info.index);
    });

// Triangles that share an edge but map different regions of the texture each
// keep their own map up to the shared edge.
TEST_P(Sampling, NeighboursKeepTheirOwnMaps)
{
    const Source src = NoiseSource(40, 30, 15);
    // The left half shows the texture's left side, the right half is moved
    // ten pixels to the right in the texture and stretched.
    const std::vector<TexVertex> tris = {{0, 0, 0, 0, 1},  {0, 30, 0, 30, 1},   {20, 30, 20, 30, 1},
                                         {0, 0, 10, 0, 1}, {20, 30, 30, 30, 1}, {40, 0, 45, 0, 1}};
    Canvas canvas(40, 30);
    DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, 40, 30},
                  Filter::Nearest);
    int checked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Left of the shared edge from (0, 0) to (20, 30) or right of it.
            const double side = 30 * (x + 0.5) - 20 * (y + 0.5);
            if (std::fabs(side) < 1e-6) continue;
            const TexVertex *tri = side < 0 ? &tris[0] : &tris[3];
            double s, t;
            TexAt(tri, x + 0.5, y + 0.5, s, t);
            const double fs = s - std::floor(s), ft = t - std::floor(t);
            if (fs < 2e-3 || fs > 1 - 2e-3 || ft < 2e-3 || ft > 1 - 2e-3) continue;
            if (side > 0 && 30 * (x + 0.5) + 20 * (y + 0.5) > 1200)
                continue;  // beyond the right triangle
            ++checked;
            ASSERT_EQ(canvas.At(x, y),
                      src.At(ClampInt(std::floor(s), 40), ClampInt(std::floor(t), 30)))
                << x << "," << y;
        }
    EXPECT_GT(checked, 300);
}

// The texture walk along a row of thousands of pixels keeps to the exact
// map: a step that 16.16 cannot hold exactly must not drift.
TEST_P(Sampling, LongRowsKeepPrecision)
{
    constexpr int kLong = 6000, kSrc = 1234;  // 1234 / 6000 * 65536 = 13478.6
    const Source src = NoiseSource(kSrc, 1, 14);
    const std::vector<TexVertex> tris = {{0, 0, 0, 0, 1},        {0, 1, 0, 1, 1},
                                         {kLong, 1, kSrc, 1, 1}, {0, 0, 0, 0, 1},
                                         {kLong, 1, kSrc, 1, 1}, {kLong, 0, kSrc, 0, 1}};
    Canvas canvas(kLong, 1);
    DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, kLong, 1},
                  Filter::Nearest);
    int checked = 0;
    for (int x = 0; x < kLong; ++x) {
        const double s = (x + 0.5) * kSrc / kLong, fs = s - std::floor(s);
        if (fs < 2e-3 || fs > 1 - 2e-3) continue;
        ++checked;
        ASSERT_EQ(canvas.At(x, 0), src.At(static_cast<int>(s), 0)) << x;
    }
    EXPECT_GT(checked, 5000);
}

// Texture positions outside the source read its edge pixels, however far
// out; nothing is read outside the source buffer (AddressSanitizer).
struct FarCase {
    float s0, t0, s1, t1;  // texture rectangle mapped onto the whole canvas
    int edge_x, edge_y;    // the source pixel expected everywhere
};

std::ostream &operator<<(std::ostream &os, const FarCase &c)
{
    return os << "texture " << c.s0 << "," << c.t0 << " to " << c.s1 << "," << c.t1;
}

class FarTexture : public testing::TestWithParam<std::tuple<Path, FarCase>> {
protected:
    void SetUp() override
    {
        const Path path = std::get<0>(GetParam());
        if (!raster::ForcePath(NameOf(path))) GTEST_SKIP() << "CPU without " << NameOf(path);
    }
    void TearDown() override { raster::ForcePath(nullptr); }
};

TEST_P(FarTexture, ReadsTheEdgePixel)
{
    const FarCase &c = std::get<1>(GetParam());
    const Source src = NoiseSource(5, 4, 12);
    const std::vector<TexVertex> tris = {{0, 0, c.s0, c.t0, 1},   {0, 40, c.s0, c.t1, 1},
                                         {40, 40, c.s1, c.t1, 1}, {0, 0, c.s0, c.t0, 1},
                                         {40, 40, c.s1, c.t1, 1}, {40, 0, c.s1, c.t0, 1}};
    auto check = [&](Filter filter) {
        Canvas canvas(40, 40);
        DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, 40, 40}, filter);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(canvas.At(x, y), src.At(c.edge_x, c.edge_y)) << x << "," << y;
    };
    for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
        SCOPED_TRACE((filter == Filter::Bilinear ? "bilinear" : "nearest"));
        check(filter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corners, FarTexture,
    testing::Combine(testing::ValuesIn(kAllPaths),
                     testing::Values(FarCase{-30, -20, -10, -5, 0, 0}, FarCase{8, -9, 60, -1, 4, 0},
                                     FarCase{-1e6f, 6, -2e5f, 9e5f, 0, 3},
                                     FarCase{1e30f, 1e30f, 3e38f, 2e38f, 4, 3},
                                     FarCase{-3e38f, -1e30f, -1e20f, -1e10f, 0, 0})));

// Positions sweeping across the source and far beyond it within one row
// (steps of thousands of pixels) read only inside it (AddressSanitizer) and
// draw the whole triangle.
TEST_P(Sampling, HugeSweepsStayInTheSource)
{
    const Source src = NoiseSource(6, 5, 13);
    const std::vector<TexVertex> tris = {
        {0, 0, -1e7f, -3e6f, 1}, {0, 30, 2e6f, 8e6f, 1}, {300, 15, 5e6f, -6e6f, 1}};
    Canvas canvas(300, 30, kSentinel);
    DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, 300, 30},
                  Filter::Bilinear);
    EXPECT_EQ(canvas.TouchedOutside(), 0);
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 300; ++x) drawn += canvas.At(x, y) != kSentinel;
    EXPECT_GT(drawn, 3000);
}

// Sources one pixel wide or tall have no pixel pairs to read; bilinear
// blends along the other axis only.
TEST_P(Sampling, ThinSourcesMatchTheFormula)
{
    auto check = [&](std::pair<int, int> size) {
        const auto [w, h] = size;
        const Source src = SmoothSource(w, h);
        const std::vector<TexVertex> tris = {
            {0, 0, -0.5f, -0.5f, 1},         {0, 24, -0.5f, h + 0.5f, 1},
            {40, 24, w + 0.5f, h + 0.5f, 1}, {0, 0, -0.5f, -0.5f, 1},
            {40, 24, w + 0.5f, h + 0.5f, 1}, {40, 0, w + 0.5f, -0.5f, 1}};
        Canvas canvas(40, 24);
        DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, 40, 24},
                      Filter::Bilinear);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                double s, t;
                TexAt(tris.data(), x + 0.5, y + 0.5, s, t);
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_NEAR(static_cast<int>(canvas.At(x, y) >> (8 * ch) & 0xFF),
                                BilinearChannel(src, s, t, ch), 1.0)
                        << w << "x" << h << " at " << x << "," << y;
            }
    };
    for (std::pair<int, int> size :
         {std::pair{1, 1}, std::pair{1, 7}, std::pair{9, 1}, std::pair{2, 2}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        check(size);
    }
}

TEST_P(Sampling, EmptySourceDrawsNothing)
{
    std::vector<uint32_t> pixels(16, 0xFFFFFFFFu);
    const raster::ConstImage empties[] = {{pixels.data(), 0, 4, 4},
                                          {pixels.data(), 4, 0, 4},
                                          {nullptr, 4, 4, 4},
                                          {pixels.data(), -3, 4, 4},
                                          {pixels.data(), 4, 4, 2}};  // stride below width
    const Quad q = TurnedQuad(4, 4, 0, 4, 4, 8, 8);
    const auto tris = q.Triangles();
    auto check = [&](const raster::ConstImage &src) {
        Canvas canvas(16, 16, 0x12345678u);
        DrawTriangles(canvas.View(), src, tris.data(), tris.size(), {0, 0, 16, 16},
                      Filter::Bilinear);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(canvas.At(x, y), 0x12345678u);
    };
    for (const raster::ConstImage &src : empties) {
        SCOPED_TRACE(testing::Message() << "source " << &src - empties);
        check(src);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Sampling, testing::ValuesIn(kAllPaths), PathName);

}  // namespace
