// Which pixels a triangle draws: the pixel-centre test, the top-left rule on
// shared and outer edges, winding, degenerate and out-of-range vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "raster_fixtures.h"

namespace {

using raster::DrawTriangles;
using raster::Filter;
using raster::TexVertex;
using namespace raster_test;

// How many of the triangles draw each pixel, each drawn alone onto a clean
// canvas from a one-pixel source.
std::vector<int> CoverCounts(int w, int h, const std::vector<TexVertex> &tris)
{
    Source one(1, 1);
    one.At(0, 0) = 1;
    std::vector<int> count(static_cast<std::size_t>(w) * h, 0);
    for (std::size_t i = 0; i + 3 <= tris.size(); i += 3) {
        Canvas canvas(w, h, 0);
        DrawTriangles(canvas.View(), one.View(), &tris[i], 3, {0, 0, w, h}, Filter::Nearest);
        EXPECT_EQ(canvas.TouchedOutside(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                count[static_cast<std::size_t>(y) * w + x] += canvas.At(x, y) != 0;
    }
    return count;
}

// Signed distance of point p from the boundary of convex polygon `poly`,
// positive inside, whatever the polygon's winding.
double InsideDistance(const std::vector<TexVertex> &poly, double px, double py)
{
    double area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const TexVertex &a = poly[i], &b = poly[(i + 1) % poly.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    double d = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const TexVertex &a = poly[i], &b = poly[(i + 1) % poly.size()];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double cross = ex * (py - a.y) - ey * (px - a.x);
        d = std::min(d, (area > 0 ? cross : -cross) / std::hypot(ex, ey));
    }
    return d;
}

// Every pixel whose centre is inside the polygon is drawn exactly once, none
// outside it is drawn, and none at all twice.
void ExpectCoveredOnce(int w, int h, const std::vector<TexVertex> &outline,
                       const std::vector<int> &count)
{
    int inside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = count[static_cast<std::size_t>(y) * w + x];
            const double d = InsideDistance(outline, x + 0.5, y + 0.5);
            ASSERT_LE(n, 1) << "pixel " << x << "," << y << " drawn twice";
            if (d > 1e-9) {
                ++inside;
                ASSERT_EQ(n, 1) << "pixel " << x << "," << y << " inside but not drawn";
            } else if (d < -1e-9) {
                ASSERT_EQ(n, 0) << "pixel " << x << "," << y << " outside but drawn";
            }
        }
    EXPECT_GT(inside, 0);
}

struct QuadCase {
    double degrees, sx, sy;
    double dx, dy;    // sub-pixel offset of the centre
    bool on_centres;  // vertices moved to pixel centres, so that the
                      // diagonal runs through pixel centres
};

std::ostream &operator<<(std::ostream &os, const QuadCase &c)
{
    return os << c.degrees << " deg, scale " << c.sx << "x" << c.sy << ", offset " << c.dx << ","
              << c.dy << (c.on_centres ? ", vertices on centres" : "");
}

class QuadHalves : public testing::TestWithParam<QuadCase> {};

TEST_P(QuadHalves, CoverEachPixelOnce)
{
    const QuadCase &c = GetParam();
    constexpr int kSize = 72;
    Quad q = TurnedQuad(20, 12, c.degrees, c.sx, c.sy, kSize / 2 + c.dx, kSize / 2 + c.dy);
    if (c.on_centres)
        for (TexVertex &v : q.corner) {
            v.x = std::floor(v.x) + 0.5f;
            v.y = std::floor(v.y) + 0.5f;
        }
    const auto tris = q.Triangles();
    const std::vector<TexVertex> all(tris.begin(), tris.end());
    ExpectCoveredOnce(kSize, kSize, {q.corner.begin(), q.corner.end()},
                      CoverCounts(kSize, kSize, all));
}

INSTANTIATE_TEST_SUITE_P(
    Angles, QuadHalves,
    testing::Values(QuadCase{0, 2, 3, 0, 0, false}, QuadCase{0, 2.5, 1.5, 0.5, 0.5, true},
                    QuadCase{10, 2, 2, 0.25, 0.75, false}, QuadCase{30, 2.2, 1.7, 0.1, 0.3, true},
                    QuadCase{45, 2, 3, 0, 0, false}, QuadCase{45, 2, 2, 0.5, 0, true},
                    QuadCase{60, 1.3, 2.9, 37 / 256.0, 0.5, false},
                    QuadCase{90, 2, 3, 0.5, 0.5, false}, QuadCase{90, 3, 2, 0, 0, true},
                    QuadCase{135, 2.7, 2.1, 0.75, 0.25, true},
                    QuadCase{180, 2, 2, 1 / 256.0, 0, false},
                    QuadCase{237, 1.9, 2.6, 0.5, 0.5, true},
                    QuadCase{300, 0.6, 0.4, 0.3, 0.6, false}));

// With axis-aligned edges the top-left rule makes a rectangle half-open:
// centres on its left and top edges are drawn, on its right and bottom not.
struct RectCase {
    double x0, y0, x1, y1;
};

std::ostream &operator<<(std::ostream &os, const RectCase &r)
{
    return os << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
}

class AxisAlignedRect : public testing::TestWithParam<RectCase> {};

TEST_P(AxisAlignedRect, CoversCentresInHalfOpenRange)
{
    const RectCase &r = GetParam();
    constexpr int kSize = 16;
    const auto v = [](double x, double y) { return TexVertex{float(x), float(y), 0, 0, 1}; };
    const TexVertex tl = v(r.x0, r.y0), bl = v(r.x0, r.y1), br = v(r.x1, r.y1), tr = v(r.x1, r.y0);
    // Both diagonals, both windings.
    const std::vector<std::vector<TexVertex>> splits = {{tl, bl, br, tl, br, tr},
                                                        {tl, br, bl, tl, tr, br},
                                                        {tl, bl, tr, bl, br, tr},
                                                        {bl, tl, tr, tr, br, bl}};
    auto check = [&](const std::vector<TexVertex> &tris) {
        const std::vector<int> count = CoverCounts(kSize, kSize, tris);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                const bool in = cx >= r.x0 && cx < r.x1 && cy >= r.y0 && cy < r.y1;
                ASSERT_EQ(count[static_cast<std::size_t>(y) * kSize + x], in ? 1 : 0)
                    << "pixel " << x << "," << y;
            }
    };
    for (const auto &tris : splits) {
        SCOPED_TRACE(testing::Message() << "split " << &tris - splits.data());
        check(tris);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, AxisAlignedRect,
    testing::Values(RectCase{0, 0, 4, 3},                        // edges between centres
                    RectCase{0.5, 0.5, 4.5, 3.5},                // every edge through centres
                    RectCase{2.5, 1, 9.5, 7},                    // left and right through centres
                    RectCase{1, 2.5, 6, 10.5},                   // top and bottom through centres
                    RectCase{0.25, 0.75, 5.1, 2.9},              // nowhere near centres
                    RectCase{3.5, 3.5, 4.5, 4.5},                // exactly one centre
                    RectCase{3.5 + 1 / 256.0, 3.5, 4.5, 4.5}));  // misses it by 1/256

// A warped grid of quads, halves split alternately, vertices on half
// pixels so that many edges run exactly through pixel centres.
TEST(Mesh, CoversEachPixelOnce)
{
    constexpr int kSize = 64, kCols = 5, kRows = 4;
    const auto at = [](int i, int j) {
        const double x = 6 + i * 9.5 + j * 3.0, y = 5 + j * 11.5 - i * 1.5 + (i * j % 3) * 0.5;
        return TexVertex{float(x), float(y), 0, 0, 1};
    };
    std::vector<TexVertex> tris;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kCols; ++i) {
            const TexVertex a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            if ((i + j) % 2)
                tris.insert(tris.end(), {a, b, c, a, c, d});
            else
                tris.insert(tris.end(), {a, b, d, b, c, d});
        }
    const std::vector<int> count = CoverCounts(kSize, kSize, tris);
    // The outline is not convex in general: check each cell's interior.
    int inside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int n = count[static_cast<std::size_t>(y) * kSize + x];
            ASSERT_LE(n, 1) << "pixel " << x << "," << y << " drawn twice";
            for (int j = 0; j < kRows; ++j)
                for (int i = 0; i < kCols; ++i) {
                    const double d = InsideDistance(
                        {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, x + 0.5, y + 0.5);
                    if (d > 1e-9) {
                        ++inside;
                        ASSERT_EQ(n, 1)
                            << "pixel " << x << "," << y << " inside cell " << i << "," << j;
                    }
                }
        }
    EXPECT_GT(inside, 500);
}

// Many triangles in one call draw what they draw one call each, in order:
// where they overlap the later one wins.  Covers meshes larger than one
// batch, overlapping triangles, and halves whose runs join.
TEST(OneCall, MatchesDrawingOneByOne)
{
    const Source src = NoiseSource(23, 17, 6);
    std::mt19937 rng(7);
    const auto uni = [&rng](double lo, double hi) {
        return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(rng));
    };
    std::vector<std::vector<TexVertex>> scenes;
    std::vector<TexVertex> mesh;  // 5 x 4 cells, each half with its own texture offset
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) {
            const auto v = [&](int a, int b) {
                return TexVertex{6.f + a * 9.5f, 5.f + b * 11.5f, uni(-5, 28), uni(-5, 22), 1};
            };
            mesh.insert(mesh.end(), {v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i, j),
                                     v(i + 1, j + 1), v(i + 1, j)});
        }
    scenes.push_back(mesh);
    std::vector<TexVertex> pile;  // overlapping triangles
    for (int k = 0; k < 3 * 19; ++k)
        pile.push_back({uni(-10, 74), uni(-10, 74), uni(-5, 28), uni(-5, 22), 1});
    scenes.push_back(pile);
    const Quad q = TurnedQuad(23, 17, 33, 2.1, 1.7, 32, 32);
    const auto halves = q.Triangles();
    scenes.emplace_back(halves.begin(), halves.end());

    for (const auto &tris : scenes) {
        auto check = [&](Filter filter) {
            Canvas together(64, 64), one_by_one(64, 64);
            DrawTriangles(together.View(), src.View(), tris.data(), tris.size(), {0, 0, 64, 64},
                          filter);
            for (std::size_t i = 0; i + 3 <= tris.size(); i += 3)
                DrawTriangles(one_by_one.View(), src.View(), &tris[i], 3, {0, 0, 64, 64}, filter);
            int drawn = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    ASSERT_EQ(together.At(x, y), one_by_one.At(x, y))
                        << tris.size() << " vertices, at " << x << "," << y;
                    drawn += together.At(x, y) != 0;
                }
            EXPECT_GT(drawn, 1000);
        };
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            SCOPED_TRACE(testing::Message()
                         << tris.size() << " vertices, "
                         << (filter == Filter::Bilinear ? "bilinear" : "nearest"));
            check(filter);
        }
    }
}

TEST(Winding, EitherOrderDrawsTheSamePixels)
{
    const Source src = NoiseSource(9, 7, 1);
    const TexVertex a{3.2f, 1.7f, 0, 0, 1}, b{30.6f, 9.1f, 9, 0, 1}, c{8.9f, 27.3f, 0, 7, 1};
    auto check = [&](Filter filter) {
        Canvas one(32, 32), other(32, 32);
        const TexVertex ccw[3] = {a, b, c}, cw[3] = {a, c, b};
        DrawTriangles(one.View(), src.View(), ccw, 3, {0, 0, 32, 32}, filter);
        DrawTriangles(other.View(), src.View(), cw, 3, {0, 0, 32, 32}, filter);
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(one.At(x, y), other.At(x, y)) << x << "," << y;
                drawn += one.At(x, y) != 0;
            }
        EXPECT_GT(drawn, 200);
    };
    for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
        SCOPED_TRACE((filter == Filter::Bilinear ? "bilinear" : "nearest"));
        check(filter);
    }
}

// Triangles that draw nothing leave every pixel as it was.
void ExpectNothingDrawn(const std::vector<TexVertex> &tris)
{
    const Source src = NoiseSource(4, 4, 2);
    Canvas canvas(24, 24, 0x12345678u);
    DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), {0, 0, 24, 24},
                  Filter::Bilinear);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(canvas.At(x, y), 0x12345678u) << x << "," << y;
    EXPECT_EQ(canvas.TouchedOutside(), 0);
}

TEST(Degenerate, ZeroAreaDrawsNothing)
{
    const auto v = [](float x, float y) { return TexVertex{x, y, 1, 1, 1}; };
    ExpectNothingDrawn({v(2, 2), v(10, 10), v(20, 20)});  // collinear
    ExpectNothingDrawn(
        {v(2.5f, 3.5f), v(20.5f, 3.5f), v(9, 3.5f)});  // collinear along a row of centres
    ExpectNothingDrawn({v(4, 4), v(4, 4), v(18, 9)});  // repeated vertex
    ExpectNothingDrawn({v(7, 7), v(7, 7), v(7, 7)});   // a point
    // Distinct, but the same after snapping to 1/256 pixel.
    ExpectNothingDrawn({v(5, 5), v(5.0004f, 15), v(4.9997f, 20)});
}

TEST(Degenerate, LeftoverVerticesAreIgnored)
{
    const Source src = NoiseSource(4, 4, 3);
    // Exactly five vertices: reading a sixth would be out of bounds.
    const std::vector<TexVertex> five = {
        {1, 1, 0, 0, 1}, {1, 20, 0, 4, 1}, {20, 20, 4, 4, 1}, {20, 1, 4, 0, 1}, {10, 1, 2, 0, 1}};
    Canvas with_rest(24, 24), first_only(24, 24);
    DrawTriangles(with_rest.View(), src.View(), five.data(), five.size(), {0, 0, 24, 24},
                  Filter::Nearest);
    DrawTriangles(first_only.View(), src.View(), five.data(), 3, {0, 0, 24, 24}, Filter::Nearest);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(with_rest.At(x, y), first_only.At(x, y)) << x << "," << y;
}

struct BadVertex {
    int vertex;  // 0..2
    int field;   // x, y, s, t
    float value;
};

std::ostream &operator<<(std::ostream &os, const BadVertex &b)
{
    return os << "vertex " << b.vertex << " field "
              << "xyst"[b.field] << " = " << b.value;
}

class NonFinite : public testing::TestWithParam<BadVertex> {};

TEST_P(NonFinite, RejectsOnlyThatTriangle)
{
    const BadVertex &bad = GetParam();
    const Source src = NoiseSource(4, 4, 4);
    std::vector<TexVertex> tris = {{1, 1, 0, 0, 1}, {1, 22, 0, 4, 1},  {22, 22, 4, 4, 1},
                                   {1, 1, 0, 0, 1}, {22, 22, 4, 4, 1}, {22, 1, 4, 0, 1}};
    float *fields[] = {&tris[bad.vertex].x, &tris[bad.vertex].y, &tris[bad.vertex].s,
                       &tris[bad.vertex].t};
    *fields[bad.field] = bad.value;
    Canvas both(24, 24, 0x12345678u), second(24, 24, 0x12345678u);
    DrawTriangles(both.View(), src.View(), tris.data(), 6, {0, 0, 24, 24}, Filter::Bilinear);
    DrawTriangles(second.View(), src.View(), tris.data() + 3, 3, {0, 0, 24, 24}, Filter::Bilinear);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(both.At(x, y), second.At(x, y)) << x << "," << y;
    EXPECT_EQ(both.TouchedOutside(), 0);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Values, NonFinite,
                         testing::Values(BadVertex{0, 0, kNaN}, BadVertex{1, 1, kNaN},
                                         BadVertex{2, 0, kInf}, BadVertex{0, 1, -kInf},
                                         BadVertex{1, 2, kNaN}, BadVertex{2, 3, kInf},
                                         BadVertex{0, 3, -kInf}));

// Vertices far beyond any image are clamped, not converted blindly; a
// triangle much larger than the canvas still covers all of it.
TEST(HugeVertices, CoverTheCanvasAndStayInside)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    const Source src = NoiseSource(3, 3, 5);
    auto check = [&](float big) {
        const std::vector<TexVertex> tris = {
            {-big, -big, 0, 0, 1}, {big, -big, 3, 0, 1}, {0, big, 1, 3, 1}};
        Canvas canvas(20, 20, 0x12345678u);
        DrawTriangles(canvas.View(), src.View(), tris.data(), 3, {-100, -100, 100, 100},
                      Filter::Bilinear);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_NE(canvas.At(x, y), 0x12345678u) << big << " " << x << "," << y;
        EXPECT_EQ(canvas.TouchedOutside(), 0);
    };
    for (float big : {1e7f, 1e30f, kMax}) {
        SCOPED_TRACE(big);
        check(big);
    }
    // One far vertex on a thin sliver that crosses the canvas.
    const std::vector<TexVertex> sliver = {{5, -kMax, 0, 0, 1}, {6, 30, 3, 3, 1}, {7, 30, 0, 3, 1}};
    Canvas canvas(20, 20, 0x12345678u);
    DrawTriangles(canvas.View(), src.View(), sliver.data(), 3, {0, 0, 20, 20}, Filter::Nearest);
    EXPECT_EQ(canvas.TouchedOutside(), 0);
    int drawn = 0;
    for (int y = 0; y < 20; ++y) drawn += canvas.At(6, y) != 0x12345678u;
    EXPECT_EQ(drawn, 20);
}

}  // namespace
