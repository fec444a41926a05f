// The affine map of textured triangles and the rectangles they make.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/x11/pixels/affine.h"

namespace {

using raster::Rect;
using raster::TexVertex;

void ExpectRect(Rect r, Rect expected)
{
    EXPECT_EQ(r.x0, expected.x0);
    EXPECT_EQ(r.y0, expected.y0);
    EXPECT_EQ(r.x1, expected.x1);
    EXPECT_EQ(r.y1, expected.y1);
}

TEST(AffineOfTest, RecoversTheMapOfATriangle)
{
    // s = 2x - y + 3, t = 0.5x + 4y - 1.
    auto s = [](float x, float y) { return 2 * x - y + 3; };
    auto t = [](float x, float y) { return 0.5f * x + 4 * y - 1; };
    TexVertex v[3] = {
        {1, 2, s(1, 2), t(1, 2), 1}, {9, 3, s(9, 3), t(9, 3), 1}, {4, 7, s(4, 7), t(4, 7), 1}};
    qmx::Affine m;
    ASSERT_TRUE(qmx::AffineOf(v, &m));
    EXPECT_NEAR(m.a, 2, 1e-9);
    EXPECT_NEAR(m.b, -1, 1e-9);
    EXPECT_NEAR(m.c, 3, 1e-9);
    EXPECT_NEAR(m.d, 0.5, 1e-9);
    EXPECT_NEAR(m.e, 4, 1e-9);
    EXPECT_NEAR(m.f, -1, 1e-9);
    EXPECT_FALSE(qmx::Unturned(m));
}

TEST(AffineOfTest, RefusesTrianglesWithoutAreaOrWithEndlessCoordinates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        TexVertex v[3];
    } cases[] = {
        {"a line", {{0, 0, 0, 0, 1}, {5, 5, 1, 1, 1}, {10, 10, 2, 2, 1}}},
        {"a point", {{3, 3, 0, 0, 1}, {3, 3, 1, 1, 1}, {3, 3, 2, 2, 1}}},
        {"endless x", {{0, 0, 0, 0, 1}, {inf, 0, 1, 0, 1}, {0, 10, 0, 1, 1}}},
        {"endless s", {{0, 0, 0, 0, 1}, {10, 0, -inf, 0, 1}, {0, 10, 0, 1, 1}}},
        {"no number y", {{0, 0, 0, 0, 1}, {10, 0, 1, 0, 1}, {0, nan, 0, 1, 1}}},
        {"no number t", {{0, 0, 0, nan, 1}, {10, 0, 1, 0, 1}, {0, 10, 0, 1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qmx::Affine m;
        EXPECT_FALSE(qmx::AffineOf(c.v, &m));
    }
}

TEST(UnturnedTest, OnlyGrowingUntiltedMaps)
{
    struct Case {
        const char *name;
        qmx::Affine m;
        bool unturned;
    } cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0}, true},
        {"stretched and moved", {0.25, 0, 7, 0, 3, -2}, true},
        {"a tilt too small to see", {1, 5e-8, 0, -5e-8, 1, 0}, true},
        {"tilted in s", {1, 1e-6, 0, 0, 1, 0}, false},
        {"tilted in t", {1, 0, 0, 1e-6, 1, 0}, false},
        {"mirrored in x", {-1, 0, 0, 0, 1, 0}, false},
        {"mirrored in y", {1, 0, 0, 0, -1, 0}, false},
        {"flattened", {0, 0, 0, 0, 1, 0}, false},
        {"a quarter turn", {0, 1, 0, 1, 0, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qmx::Unturned(c.m), c.unturned);
    }
}

TEST(SameMapTest, TellsApartWhatFloatVerticesCan)
{
    const qmx::Affine m{1.5, 0, 10, 0, 2, 20};
    struct Case {
        const char *name;
        qmx::Affine other;
        bool same;
    } cases[] = {
        {"itself", m, true},
        {"a slope a hundred-thousandth off", {1.5 + 5e-6, 0, 10, 0, 2, 20}, true},
        {"a slope off by more", {1.5 + 2e-5, 0, 10, 0, 2, 20}, false},
        {"a tilt", {1.5, 2e-5, 10, 0, 2, 20}, false},
        {"an offset a hundredth off", {1.5, 0, 10.005, 0, 2, 20.005}, true},
        {"an offset off by more", {1.5, 0, 10, 0, 2, 20.02}, false},
        {"e off", {1.5, 0, 10, 0, 2.001, 20}, false},
        {"d off", {1.5, 0, 10, 1e-4, 2, 20}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qmx::SameMap(m, c.other), c.same);
        EXPECT_EQ(qmx::SameMap(c.other, m), c.same);
    }
}

// Two triangles over x0..x1 x y0..y1, split along either diagonal.
std::vector<TexVertex> Rectangle(float x0, float y0, float x1, float y1, bool otherDiagonal = false)
{
    if (otherDiagonal)
        return {{x0, y0, 0, 0, 1}, {x1, y0, 1, 0, 1}, {x0, y1, 0, 1, 1},
                {x1, y0, 1, 0, 1}, {x1, y1, 1, 1, 1}, {x0, y1, 0, 1, 1}};
    return {{x0, y0, 0, 0, 1}, {x1, y0, 1, 0, 1}, {x1, y1, 1, 1, 1},
            {x0, y0, 0, 0, 1}, {x1, y1, 1, 1, 1}, {x0, y1, 0, 1, 1}};
}

struct UprightCase {
    std::string name;
    std::vector<TexVertex> v;
    Rect expected;  // empty: no single upright rectangle
};

void PrintTo(const UprightCase &c, std::ostream *os) { *os << c.name; }

class UprightRectTest : public testing::TestWithParam<UprightCase> {};

TEST_P(UprightRectTest, CoversThePixelCentres)
{
    const UprightCase &c = GetParam();
    const Rect r = qmx::UprightRect(c.v.data(), c.v.size());
    if (shared::Empty(c.expected))
        EXPECT_TRUE(shared::Empty(r)) << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
    else
        ExpectRect(r, c.expected);
}

std::vector<TexVertex> Concat(std::vector<TexVertex> a, const std::vector<TexVertex> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, UprightRectTest,
    testing::Values(
        UprightCase{"WholePixels", Rectangle(10, 20, 110, 70), {10, 20, 110, 70}},
        UprightCase{"TheOtherDiagonal", Rectangle(10, 20, 110, 70, true), {10, 20, 110, 70}},
        // A pixel belongs when its centre is inside: 10.5 reaches the
        // centre of pixel 10, 10.6 does not.
        UprightCase{"EdgesOnPixelCentres", Rectangle(10.5f, 20.5f, 30.5f, 40.5f), {10, 20, 30, 40}},
        UprightCase{
            "EdgesPastPixelCentres", Rectangle(10.6f, 20.4f, 30.6f, 40.4f), {11, 20, 31, 40}},
        UprightCase{"NegativeCorner", Rectangle(-50, -30, 5, 5), {-50, -30, 5, 5}},
        UprightCase{"HugeIsClampedToTheCoordinateRange",
                    Rectangle(-1e6f, -1e6f, 1e6f, 1e6f),
                    {-32768, -32768, 32767, 32767}},
        UprightCase{"Turned",
                    {{50, 0, 0, 0, 1},
                     {100, 50, 1, 0, 1},
                     {50, 100, 1, 1, 1},
                     {50, 0, 0, 0, 1},
                     {50, 100, 1, 1, 1},
                     {0, 50, 0, 1, 1}},
                    {}},
        UprightCase{
            "HalfOfIt",
            {Rectangle(0, 0, 10, 10)[0], Rectangle(0, 0, 10, 10)[1], Rectangle(0, 0, 10, 10)[2]},
            {}},
        UprightCase{"TwoApart", Concat(Rectangle(0, 0, 10, 10), Rectangle(20, 0, 30, 10)), {}},
        UprightCase{"Flat", Rectangle(0, 5, 10, 5), {}}, UprightCase{"Nothing", {}, {}}),
    [](const testing::TestParamInfo<UprightCase> &info) { return info.param.name; });

TEST(RectTest, IntersectAndEmpty)
{
    using R = shared::Rect;
    ExpectRect(shared::Intersect(R{0, 0, 10, 10}, R{5, -5, 20, 8}), {5, 0, 10, 8});
    EXPECT_FALSE(shared::Empty(R{0, 0, 1, 1}));
    EXPECT_TRUE(shared::Empty(shared::Intersect(R{0, 0, 10, 10}, R{10, 0, 20, 10})));
    EXPECT_TRUE(shared::Empty(R{5, 0, 5, 10}));
    EXPECT_TRUE(shared::Empty(R{0, 5, 10, 4}));
    EXPECT_TRUE(shared::Empty(R{}));
}

}  // namespace
