// Nothing is written outside the clip rectangle or the destination image,
// by DrawTriangles or FillRect, however the rectangles are given.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "raster_fixtures.h"

namespace {

using raster::Filter;
using raster::Rect;
using raster::TexVertex;
using namespace raster_test;

constexpr uint32_t kFill = 0x12345678u;
constexpr int kW = 29, kH = 21;

bool InRect(const Rect &r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

const Rect kRects[] = {
    {5, 4, 20, 17},      // inside
    {-10, -10, 8, 6},    // over the top-left corner
    {20, 15, 100, 100},  // over the bottom-right corner
    {3, -5, 4, 100},     // one column, taller than the image
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {20, 20, 5, 5},   // inverted
    {5, 5, 5, 12},    // empty
    {40, 0, 60, 10},  // beside the image
    {0, 0, kW, kH},
};

class DrawClip : public testing::TestWithParam<std::tuple<Path, Rect>> {
protected:
    void SetUp() override
    {
        const Path path = std::get<0>(GetParam());
        if (!Have(path)) GTEST_SKIP() << "CPU without " << Name(path);
        UsePath(path);
    }
    void TearDown() override { UseBestPath(); }
};

// A turned quad larger than the image, so that runs end on clip edges at
// every length, including ones that are not a multiple of eight.
TEST_P(DrawClip, WritesOnlyInsideClipAndImage)
{
    const Rect clip = std::get<1>(GetParam());
    const Source src = NoiseSource(13, 11, 20);
    const Quad q = TurnedQuad(13, 11, 20, 4, 4, kW / 2.0, kH / 2.0);
    const auto tris = q.Triangles();
    auto check = [&](Filter filter) {
        Canvas canvas(kW, kH, kFill);
        raster::DrawTriangles(canvas.View(), src.View(), tris.data(), tris.size(), clip, filter);
        EXPECT_EQ(canvas.TouchedOutside(), 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(canvas.At(x, y) != kFill, InRect(clip, x, y)) << x << "," << y;
    };
    for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
        SCOPED_TRACE((filter == Filter::Bilinear ? "bilinear" : "nearest"));
        check(filter);
    }
}

INSTANTIATE_TEST_SUITE_P(Rects, DrawClip,
                         testing::Combine(testing::ValuesIn(kAllPaths), testing::ValuesIn(kRects)));

class Fill : public testing::TestWithParam<Rect> {};

// Values of four equal bytes (black, white) take another way than the others.
TEST_P(Fill, FillsRectWithinImage)
{
    const Rect rect = GetParam();
    for (uint32_t value : {0xCAFEF00Du, 0u, 0xFFFFFFFFu, 0x7F7F7F7Fu, 0x00000001u}) {
        SCOPED_TRACE(value);
        Canvas canvas(kW, kH, kFill);
        raster::FillRect(canvas.View(), rect, value);
        EXPECT_EQ(canvas.TouchedOutside(), 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(canvas.At(x, y), InRect(rect, x, y) ? value : kFill) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Rects, Fill, testing::ValuesIn(kRects));

// Destination images that cannot be drawn into are left alone.
TEST(InvalidDestination, IsLeftAlone)
{
    std::vector<uint32_t> pixels(64, kFill);
    const raster::Image bad[] = {{nullptr, 8, 8, 8},
                                 {pixels.data(), 0, 8, 8},
                                 {pixels.data(), 8, -1, 8},
                                 {pixels.data(), 8, 8, 4}};
    const Source src = NoiseSource(4, 4, 21);
    const Quad q = TurnedQuad(4, 4, 0, 2, 2, 4, 4);
    const auto tris = q.Triangles();
    for (const raster::Image &dst : bad) {
        raster::DrawTriangles(dst, src.View(), tris.data(), tris.size(), {0, 0, 8, 8},
                              Filter::Bilinear);
        raster::FillRect(dst, {0, 0, 8, 8}, 0);
    }
    raster::DrawTriangles({pixels.data(), 8, 8, 8}, src.View(), nullptr, 6, {0, 0, 8, 8},
                          Filter::Bilinear);
    for (uint32_t p : pixels) ASSERT_EQ(p, kFill);
}

}  // namespace
